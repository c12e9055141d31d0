/*
 * Holds the editor's own texts in three languages and the small formatter that fills their
 * placeholders. Three builder functions each start from an empty table, assign the member texts of
 * one language and return the table by value; Load picks one of them and replaces the object's
 * contents with the result. Nothing here locks, so a Load must not overlap with reads of the same
 * object. The style names live in lists of fixed slot counts, which the constructor has to size
 * before a builder can fill them; styleNamesForCategory later maps a category number onto those
 * lists.
 */
#include "core/model/LangTexts.h"

#include <QtGlobal>

#include <cstddef>

// Until Load runs, the texts are empty but the style slots already exist, so a premature
// styleNamesForCategory call gives an empty list. The constructor depends only on constexpr sizes,
// so this object needs no other global to be initialised first.
CLangTexts g_langTexts;

namespace {

// The literals below are UTF-8 (the source file's encoding).
QString text(const char* utf8)
{
    // The bytes of the literal are decoded here, so the compiler must also keep UTF-8 as its
    // execution character set. With another one the Chinese texts would decode to wrong
    // characters, while plain ASCII texts would still look right.
    return QString::fromUtf8(utf8);
}

// Builds a list of free length. Unlike an array member, a QStringList carries no count in its
// type, so nothing reports a language whose list is longer or shorter than in the others; compare
// the three builders by hand when changing one.
QStringList items(std::initializer_list<const char*> utf8Items)
{
    QStringList list;
    // One allocation serves the whole list. The cast turns the unsigned size into the signed type
    // that Qt containers use.
    list.reserve(qsizetype(utf8Items.size()));
    for (const char* item : utf8Items)
        list.append(QString::fromUtf8(item));
    return list;
}

// The item count is part of the type, so a language with one item too many or too few does not
// compile.
template <std::size_t N>
std::array<QString, N> fixed(const char* const (&utf8Items)[N])
{
    // The size of the result must equal the size of the std::array member it is assigned to, so
    // the number at the call and the one in the class have to change together.
    std::array<QString, N> result;
    for (std::size_t i = 0; i < N; ++i)
        result[i] = QString::fromUtf8(utf8Items[i]);
    return result;
}

// Writes the names into the leading slots of one style list; the slots behind them stay empty.
void fillSlots(std::vector<QString>& styleSlots, std::initializer_list<const char*> utf8Names)
{
    // Catches a list that has outgrown its slot count in debug builds. Q_ASSERT is compiled out of
    // release builds, where the check inside the loop takes over and drops the surplus names
    // instead of writing past the end.
    Q_ASSERT(utf8Names.size() <= styleSlots.size());
    std::size_t i = 0;
    for (const char* name : utf8Names) {
        if (i == styleSlots.size())
            break;
        // Writes by index and neither grows nor clears the vector. It therefore relies on slots
        // that the constructor has sized and left empty; filling a used list with fewer names
        // would leave old ones standing behind the new ones.
        styleSlots[i++] = QString::fromUtf8(name);
    }
}

// Builds the English table, which Load also uses for language numbers it does not know. A member
// that a builder does not assign keeps the empty text from the constructor, and nothing reports
// it, so a new member needs a line in all three builders.
CLangTexts makeEnglish()
{
    CLangTexts t;
    t.m_msgPortFull = text("Sorry,the port has exceeded the maximum number of points,can not be combined.");
    t.m_titleModifyController = text("Modify Controller");
    t.m_msgReturnToMood = text("Need to return to the mood window?");
    // Four integers, filled from left to right by gcFormat. Placeholders carry no position
    // numbers, so a translation cannot reorder them: the three languages must keep the same kinds
    // in the same order, because the caller passes one argument list for all of them.
    t.m_msgDragPoints = text("Are you sure you want to drag the point in the zone(%d,%d,%d,%d)?");
    // The compiler joins adjacent literals without adding anything, so the blank at the end of the
    // first piece is what separates the words.
    t.m_msgChangePortType = text("The operation will remove all current controller data, you "
                                 "sure you want to change the type of port?");
    t.m_lblSubControl = text("Sub-control");
    t.m_lblStandAlone = text("Stand-alone");
    t.m_lblPort = text("Port");
    t.m_msgNoControlType = text("Type of control can not be empty, please select the type of "
                                "control, thank you!");
    t.m_msgDxfRadius = text("Radius of less than 1 mm, can not import, please modify the "
                            "dxf file retry, thank you!");
    t.m_lblMiddle = text("Middle");
    t.m_lblTop = text("Top");
    t.m_lblBottom = text("Bottom");
    t.m_lblEast = text("East");
    t.m_lblWest = text("West");
    // The position in such a list carries the meaning, not the wording. The entries stand in the
    // same order in the three languages, so an index means the same item whichever language is
    // loaded.
    t.m_blockShapes = items({"Box", "Round", "Spherical", "Highlights"});
    t.m_areaLineModes = items({"Diffusing", "Shrink", "SkyFlower"});
    t.m_msgNoFileToEdit = text("No file can be edited!");
    t.m_titleSetSize = text("Set Size");
    t.m_msgPixelCountRange = text("The choice of pixel points for 1 - %d points!");
    // The only kind of argument that fits here is a text; an integer would leave "%s" visible in
    // the message.
    t.m_msgModuleSameAs = text("This module with the same module %s, would retain its name?");
    t.m_msgModuleExists = text("This module name already exists, is it covered?");
    t.m_lblTileHorizontal = text("Tile Horizontal");
    t.m_titleCapture = text("Capture window");
    t.m_lblText = text("Text:");
    t.m_lblWidth = text("Width");
    t.m_lblHeight = text("Height");
    t.m_lblCustom = text("Custom");
    t.m_lblImportGrid = text("Import gridding");
    // A font family name and not a caption, which is why it changes with the language: the Chinese
    // tables name a font that has Chinese glyphs.
    t.m_fontName = text("Arial");
    // With the argument 3 this gives "Meta3".
    t.m_fmtShapeName = text("Meta%d");
    t.m_toolSelect = text("Select");
    t.m_toolLine = text("Line");
    t.m_toolEllipse = text("Ellipse");
    t.m_toolRectangle = text("Rectangle");
    t.m_toolRoundRect = text("Rounded Rectangle");
    t.m_toolPicture = text("Picture");
    t.m_toolText = text("Text");
    t.m_toolBezier = text("Bezier");
    t.m_toolLines = text("Lines");
    t.m_toolPolygon = text("Polygon");
    t.m_toolPolyStar = text("Polystar");
    t.m_toolFilledRect = text("Filled Rectangle");
    t.m_fmtLayerName = text("%dTh layer");
    t.m_lblMakeFrameNum = text("Make Frame Num:");
    t.m_lblFilterNumber = text("Filter Number:");
    t.m_lblBlockNumber = text("Block Number:");
    // Eleven entries: index 0 stands for no direction, 1 to 8 are the straight and diagonal ones,
    // 9 and 10 the curves.
    t.m_directions = items({"Not", "Left", "Right", "Up", "Down", "Left up", "Left down", "Right up",
                            "Right down", "Curve up", "Curve down"});
    t.m_lblEnterContent = text("Please enters you content in this");
    t.m_orientations = fixed<2>({"Horizontal", "Vertical"});
    t.m_portOperations = fixed<3>({"Port exchange", "Port unite", "Port delete"});
    // Holds 58 names, and the Chinese lists hold the same number in the same order. The count is
    // not checked anywhere in this code, so insert, remove or move an entry in all three lists at
    // once.
    t.m_transitions = items({"Random", "Appear", "LeftOver", "RightOver", "UpOver", "DownOver",
                             "Corner1Over", "Corner2Over", "Corner3Over", "Corner4Over", "Bevel1Over",
                             "Bevel2Over", "Bevel3Over", "Bevel4Over", "Push/Left", "Push/Right", "Push/Up",
                             "Push/Down", "Push/Corner1", "Push/Corner2", "Push/Corner3", "Push/Corner4",
                             "Stretch/Left", "Stretch/Right", "Stretch/Up", "Stretch/Down",
                             "Stretch/Centre", "Stretch/Corner1", "Stretch/Corner2", "Stretch/Corner3",
                             "Stretch/Corner4", "Stretch/Turn", "Shadow", "Mosaic(small)", "Mosaic(big)",
                             "Open horizontal", "Open vertical", "Close horizontal", "Close vertical",
                             "Horizontal blind", "Vertical blind", "Radar/CCW", "Radar/CW",
                             "Dual Radar/CCW", "Dual Radar/CW", "Quad Radar/CCW", "Quad Radar/CW",
                             "Reveal/Rect1", "Reveal/Rect2", "Reveal/Rhombus1", "Reveal/Rhombus2",
                             "Reveal/Oval1", "Reveal/Oval2", "Reveal/Cross1", "Reveal/Cross2",
                             "CheckerBoard", "ZigZag", "Spiral"});
    t.m_lblYes = text("Yes");
    t.m_lblNo = text("No");
    // The two leading blanks of the first heading belong to the text and reach the reader of the
    // list; text conversion does not trim them.
    t.m_portColumns = items({"  PortNo.", "Slave", "LightType", "ControlType", "Gray", "Reverse"});
    t.m_lblCount = text("Count");
    t.m_lblSinglePixel = text("Single pixel");
    // Thirteen names, as many as the category numbers 0 to 12 that styleNamesForCategory answers
    // with a list.
    t.m_categories = items({"Moving", "Symmetry", "Interleaving", "Diffusing", "Rotation",
                            "Gradual changing", "Dropping", "PictureAndText", "Toy bricks", "Sound wave",
                            "Jalousie", "V shape", "Other"});
    // Ten names go into eleven slots, so slot 10 stays empty and ends the list. The first four
    // entries also serve categories 8 to 11, which show just those, so reordering this list
    // changes five categories. The digits in brackets are part of the text; the tenth entry
    // carries 0.
    fillSlots(t.m_styleNames[0], {"Left(1)", "Right(2)", "Up(3)", "Down(4)", "LeftUp(5)", "LeftDown(6)",
                                  "RightUp(7)", "RightDown(8)", "Inner-port(9)", "Inter-port(0)"});
    fillSlots(t.m_styleNames[1], {"Horizontal open(1)", "Horizontal close(2)", "Vertical open(3)",
                                  "Vertical colse(4)", "Twin corner open(5)", "Twin corner colse(6)"});
    fillSlots(t.m_styleNames[2], {"Horizontal(1)", "Vertical(2)"});
    fillSlots(t.m_styleNames[3], {"Ellipse diffuse(1)", "Ellipse shrink(2)", "Rhombus diffuse(3)",
                                  "Rhombus shrink(4)", "Rectangle diffuse(5)", "Rectangle shrink(6)"});
    fillSlots(t.m_styleNames[4], {"CCW Right-handed screw(1)", "CW screw(2)", "CCW circumrotate(3)",
                                  "CW circumrotate(4)"});
    // Six names in eight slots; the two slots left over stay empty and are not listed.
    fillSlots(t.m_styleNames[5], {"Brighten(1)", "Darkle(2)", "Inflate(3)", "Deflate(4)", "Fadeout(5)",
                                  "Transition(6)"});
    // Three names fill all three slots, so this list has no empty slot to end it and a reader must
    // also stop at the end of the vector. Category 6 shows the three, category 7 only the first
    // two.
    fillSlots(t.m_styleNames[6], {"Style1(1)", "Style2(2)", "Style3(3)"});
    // Shown for category 12. Four names in five slots, so the limit of four there and the empty
    // last slot agree.
    fillSlots(t.m_styleNames[7], {"Particle(1)", "Diffuse(2)", "Linetype(3)", "Random(4)"});
    t.m_panelTabs = fixed<5>({"Design", "Color", "Sphere", "Tool", "Sculpt"});
    t.m_msgSaveChanges = text("Save file, Yes/No/Cancel ?");
    t.m_msgDeletePoints = text("Are you sure you want to delete the point in the zone(%d,%d,%d,%d)?");
    // Takes rows and columns of the clipboard first, then rows and columns of the paste target.
    // Swapping the two lines in one language would attach the numbers to the wrong label, since
    // arguments are matched by position alone.
    t.m_msgPasteSizeDiffers = text("The rows or cols is dissimilar.\n"
                                   "Clipboard: %d rows, %d cols\n"
                                   "Paste: %d rows, %d cols\n"
                                   " whether continues?");
    t.m_msgParamError = text("Parameter mistake!");
    t.m_msgEnterModelName = text("Please input the model name.");
    t.m_fmtFrameOfTotal = text("%dTh,%d in total");
    t.m_msgKeepCaptureSize = text("Maintain the width and height while sampling.\n"
                                  "If change the width and height, the collected datas will "
                                  "lose completely. Yes/No?");
    t.m_msgOutputDone = text("Output File finished!");
    t.m_msgUnsupportedFile = text("The file or the file version is not supported!");
    t.m_fmtFrames = text("Frames: %d");
    t.m_fmtBlock = text("Block(%d,%d,%d,%d)");
    t.m_fmtSize = text("Width: %d ,Height: %d");
    // With the arguments 1, 2, 3 and 40 this gives "Control:1,No.:2-3,Pixel:40".
    t.m_fmtPortPixel = text("Control:%d,No.:%d-%d,Pixel:%d");
    t.m_fmtPinError = text("Pin%d setting error!");
    t.m_msgSaveSuccess = text("Save success!");
    t.m_msgDeleteSuccess = text("Delete success!");
    t.m_msgSkinRestart = text("Switching the skin need to restart the software, Whether to "
                              "restart the software?");
    t.m_msgNoPictureOrText = text("No pictures and text files!");
    t.m_msgMemoryFull = text("System has insufficient memory space available, the data "
                             "can no longer continue to increase!");
    t.m_lblLayoutView = text("Layout view");
    t.m_lblFrame = text("Frame");
    t.m_lblFramesPerSecond = text("Frames per second");
    t.m_lblFrameSet = text("Frame set");
    t.m_fmtFrameSet = text("Set %d");
    t.m_lblStep = text("Step:");
    t.m_lblWrap = text("Wrap");
    t.m_lblDirection = text("Direction:");
    t.m_tipNotBuilt = text("Not available in this version");
    t.m_lblNoColours = text("No colours");
    t.m_lblColours = text("Colours:");
    t.m_lblClear = text("Clear");
    t.m_tipClear = text("Empty the sequence");
    t.m_lblDelete = text("Delete");
    // The wording spells out what Shift and Ctrl do, so a change to that behaviour has to be
    // carried into this tip in all three languages.
    t.m_tipDelete = text("Delete the last colour; with Shift the colour at the marker; with Ctrl every "
                         "colour after the marker");
    t.m_lblStepSize = text("Step size");
    t.m_lblStepCount = text("Step count");
    t.m_lblGreyAsW = text("Grey as W");
    t.m_tipGreyAsW = text("Grey colours become W levels");
    t.m_lblYellowAsY = text("Yellow as Y");
    t.m_tipYellowAsY = text("Colours with R = G and B = 0 become Y levels");
    t.m_lblColour = text("Colour");
    t.m_tipColour = text("The drawing colour; chosen with Ctrl held, it is added to the "
                         "sequence");
    t.m_lblBackground = text("Background");
    t.m_tipBackground = text("The background colour of new frames");
    t.m_lblLibrary = text("Library");
    t.m_tipDefaultWheel = text("The default colour wheel");
    t.m_lblLibrarySave = text("Save to library");
    t.m_lblLibraryDelete = text("Delete from library");
    t.m_lblDrawingTools = text("Drawing tools");
    t.m_toolPencil = text("Pencil");
    t.m_toolFill = text("Fill");
    t.m_lblPenWidth = text("Pen width");
    t.m_lblFilled = text("Filled");
    t.m_msgNoHelpFile = text("No help file is installed.");
    t.m_msgNoUpdateCheck = text("This version does not check for updates.");
    return t;
}

// Builds the simplified Chinese table on its own, without falling back to English for a text left
// out. It follows the member order of makeEnglish; the order has no effect on the result but makes
// the builders easy to compare side by side.
CLangTexts makeSimplified()
{
    CLangTexts t;
    t.m_msgPortFull = text("对不起，已超过端口最大点数，不能合并。");
    t.m_titleModifyController = text("修改控制器");
    t.m_msgReturnToMood = text("是否需要返回花样窗口操作？");
    t.m_msgDragPoints = text("确定要拖动区域(%d,%d,%d,%d)中的点吗？");
    t.m_msgChangePortType = text("该操作将会清除当前所有控制器数据，确定要更改端口类型吗？");
    t.m_lblSubControl = text("分控");
    t.m_lblStandAlone = text("单机");
    t.m_lblPort = text("端口");
    t.m_msgNoControlType = text("控制类型不能为空，请选择控制类型，谢谢！");
    t.m_msgDxfRadius = text("半径小于1毫米，不能导入，请修改dxf文件后重试，谢谢！");
    t.m_lblMiddle = text("中间");
    t.m_lblTop = text("顶上");
    t.m_lblBottom = text("底下");
    t.m_lblEast = text("东风");
    t.m_lblWest = text("西风");
    t.m_blockShapes = items({"方块", "圆形", "球形", "亮点"});
    t.m_areaLineModes = items({"扩散", "收缩", "满天花"});
    t.m_msgNoFileToEdit = text("没有文件可供编辑");
    t.m_titleSetSize = text("设置尺寸");
    t.m_msgPixelCountRange = text("选择的像素点数应为1--%d点!");
    t.m_msgModuleSameAs = text("此模块与模块%s相同，是否改名？");
    t.m_msgModuleExists = text("此模块名已存在,是否覆盖?");
    t.m_lblTileHorizontal = text("水平平铺");
    t.m_titleCapture = text("采集窗");
    t.m_lblText = text("文本:");
    t.m_lblWidth = text("宽度");
    t.m_lblHeight = text("高度");
    t.m_lblCustom = text("自定义");
    t.m_lblImportGrid = text("导入网格点");
    t.m_fontName = text("宋体");
    t.m_fmtShapeName = text("图元%d");
    t.m_toolSelect = text("选择");
    t.m_toolLine = text("直线");
    t.m_toolEllipse = text("椭圆");
    t.m_toolRectangle = text("矩形");
    t.m_toolRoundRect = text("圆角矩形");
    t.m_toolPicture = text("输入图片");
    t.m_toolText = text("文本");
    t.m_toolBezier = text("贝塞尔曲线");
    t.m_toolLines = text("折线");
    t.m_toolPolygon = text("五边形");
    t.m_toolPolyStar = text("五角星");
    t.m_toolFilledRect = text("填充矩形");
    t.m_fmtLayerName = text("第%d层");
    t.m_lblMakeFrameNum = text("生成帧数:");
    t.m_lblFilterNumber = text("渗透帧数:");
    t.m_lblBlockNumber = text("分块数目:");
    // Must keep the eleven positions of the English list, with the entry for no direction first.
    t.m_directions = items({"无", "向左", "向右", "向上", "向下", "向左上", "向左下", "向右上", "向右下",
                            "曲线向上", "曲线向下"});
    t.m_lblEnterContent = text("请在此键入您自己的内容");
    t.m_orientations = fixed<2>({"横向", "纵向"});
    t.m_portOperations = fixed<3>({"端口交换", "端口合并", "端口删除"});
    // The wording differs in style but the positions match the English list. For example index 41
    // is "Radar/CCW" there and a left turn of 360 degrees here; the dual and quad variants after
    // it appear as 180 and 90 degrees.
    t.m_transitions = items({"随机", "出现", "左覆盖", "右覆盖", "上覆盖", "下覆盖", "左上覆盖(直角)",
                             "右上覆盖(直角)", "左下覆盖(直角)", "右下覆盖(直角)", "左上覆盖(斜边)",
                             "右上覆盖(斜边)", "左下覆盖(斜边)", "右下覆盖(斜边)", "左移", "右移", "上移",
                             "下移", "左上移", "右上移", "左下移", "右下移", "左拉伸", "右拉伸", "上拉伸",
                             "下拉伸", "中间缩放", "左上角缩放", "右上角缩放", "左下角缩放", "右下角缩放",
                             "形变", "渐变", "马赛克(小)", "马赛克(大)", "左右对开", "上下对开", "左右闭合",
                             "上下闭合", "水平百叶", "垂直百叶", "左旋360度", "右旋360度", "左旋180度",
                             "右旋180度", "左旋90度", "右旋90度", "中间向四周(矩形)", "四周向中间(矩形)",
                             "中间向四周(菱形)", "四周向中间(菱形)", "中间向四周(椭圆形)",
                             "四周向中间(椭圆形)", "中间向四周(十字形)", "四周向中间(十字形)", "西洋跳棋盘",
                             "Z字形", "螺旋"});
    t.m_lblYes = text("是");
    t.m_lblNo = text("否");
    t.m_portColumns = items({"  端口号", "分控号", "灯具类型", "控制类型", "灰度", "颜色取反"});
    t.m_lblCount = text("点数");
    t.m_lblSinglePixel = text("单点");
    t.m_categories = items({"推移", "对称", "交错", "扩散", "旋转", "渐变", "滴水", "图文", "积木", "音符",
                            "百叶窗", "V型", "其它"});
    // The number of names per style list is the same as in English, so a category offers equally
    // many styles in each language.
    fillSlots(t.m_styleNames[0], {"向左(1)", "向右(2)", "向上(3)", "向下(4)", "向左上(5)", "向左下(6)",
                                  "向右上(7)", "向右下(8)", "端口内(9)", "端口间(0)"});
    fillSlots(t.m_styleNames[1], {"左右对开(1)", "左右闭合(2)", "上下对开(3)", "上下闭合(4)", "双角对开(5)",
                                  "双角闭合(6)"});
    fillSlots(t.m_styleNames[2], {"左右(1)", "上下(2)"});
    fillSlots(t.m_styleNames[3], {"椭圆扩散(1)", "椭圆收缩(2)", "菱形扩散(3)", "菱形收缩(4)", "矩形扩散(5)",
                                  "矩形收缩(6)"});
    fillSlots(t.m_styleNames[4], {"正螺旋(1)", "反螺旋(2)", "正旋转(3)", "反旋转(4)"});
    fillSlots(t.m_styleNames[5], {"变亮(1)", "变暗(2)", "放大(3)", "缩小(4)", "渐隐(5)", "过渡(6)"});
    fillSlots(t.m_styleNames[6], {"样式1(1)", "样式2(2)", "样式3(3)"});
    fillSlots(t.m_styleNames[7], {"粒子(1)", "扩散(2)", "线型(3)", "随机(4)"});
    t.m_panelTabs = fixed<5>({"花样", "颜色", "球面", "工具", "造型"});
    t.m_msgSaveChanges = text("是否保存文件?");
    t.m_msgDeletePoints = text("确实要删除区域(%d,%d,%d,%d)中的点吗?");
    // The label lines are translated but the four numbers keep their order: clipboard rows and
    // columns, then those of the pasted frame.
    t.m_msgPasteSizeDiffers = text("行列数不一样。\n"
                                   "剪贴板: %d行, %d列\n"
                                   "粘贴帧: %d行, %d列\n"
                                   "是否继续?");
    t.m_msgParamError = text("参数错误！");
    t.m_msgEnterModelName = text("请输入样板名称。");
    // With 3 and 20 this reads "第3帧,共20帧": the current frame comes first, the total second.
    t.m_fmtFrameOfTotal = text("第%d帧,共%d帧");
    // Line breaks may differ between languages, as here with three lines against two in English;
    // only the placeholders have to agree.
    t.m_msgKeepCaptureSize = text("视频采集时长宽应保持不变。\n"
                                  "若改变长或宽，前面采集的数据将全部丢弃。\n"
                                  "是否继续？");
    t.m_msgOutputDone = text("输出控制器数据完毕!");
    t.m_msgUnsupportedFile = text("不支持的文件或文件版本!");
    t.m_fmtFrames = text("帧数: %d");
    t.m_fmtBlock = text("区域(%d,%d,%d,%d)");
    t.m_fmtSize = text("宽: %d ,高: %d");
    t.m_fmtPortPixel = text("控制器:%d,端口:%d-%d,像素:%d");
    t.m_fmtPinError = text("引脚%d 设置错误!");
    t.m_msgSaveSuccess = text("保存成功!");
    t.m_msgDeleteSuccess = text("删除成功!");
    t.m_msgSkinRestart = text("切换皮肤需要重启软件，是否立即重新启动软件？");
    t.m_msgNoPictureOrText = text("没有图片和文本文件!");
    t.m_msgMemoryFull = text("系统内存可用空间不足,已不能继续增加数据!");
    t.m_lblLayoutView = text("造型视图");
    t.m_lblFrame = text("帧");
    t.m_lblFramesPerSecond = text("每秒帧数");
    t.m_lblFrameSet = text("帧组");
    t.m_fmtFrameSet = text("帧组%d");
    t.m_lblStep = text("步长:");
    t.m_lblWrap = text("循环");
    t.m_lblDirection = text("方向:");
    t.m_tipNotBuilt = text("此版本尚未提供");
    t.m_lblNoColours = text("无颜色");
    t.m_lblColours = text("颜色数:");
    t.m_lblClear = text("清空");
    t.m_tipClear = text("清空颜色序列");
    t.m_lblDelete = text("删除");
    t.m_tipDelete = text("删除最后一个颜色；按住Shift删除标记处的颜色；按住Ctrl删除标记之后的所有颜色");
    t.m_lblStepSize = text("步长");
    t.m_lblStepCount = text("步数");
    t.m_lblGreyAsW = text("灰色作W");
    t.m_tipGreyAsW = text("灰色转为W亮度");
    t.m_lblYellowAsY = text("黄色作Y");
    t.m_tipYellowAsY = text("R = G 且 B = 0 的颜色转为Y亮度");
    t.m_lblColour = text("颜色");
    t.m_tipColour = text("绘图颜色；按住Ctrl选择时加入颜色序列");
    t.m_lblBackground = text("背景色");
    t.m_tipBackground = text("新帧的背景颜色");
    t.m_lblLibrary = text("颜色库");
    t.m_tipDefaultWheel = text("默认色轮");
    t.m_lblLibrarySave = text("存入颜色库");
    t.m_lblLibraryDelete = text("从颜色库删除");
    t.m_lblDrawingTools = text("绘图工具");
    t.m_toolPencil = text("铅笔");
    t.m_toolFill = text("填充");
    t.m_lblPenWidth = text("笔宽");
    t.m_lblFilled = text("实心");
    t.m_msgNoHelpFile = text("未安装帮助文件。");
    t.m_msgNoUpdateCheck = text("此版本不检查更新。");
    return t;
}

// Builds the traditional Chinese table from its own literals. Nothing is converted from the
// simplified one, so a changed wording there has to be repeated here by hand.
CLangTexts makeTraditional()
{
    CLangTexts t;
    t.m_msgPortFull = text("對不起，已超過端口最大點數，不能合併。");
    t.m_titleModifyController = text("修改控制器");
    t.m_msgReturnToMood = text("是否需要返回花樣窗口操作?");
    t.m_msgDragPoints = text("確實要拖動區域(%d,%d,%d,%d)中的點嗎?");
    t.m_msgChangePortType = text("該操作將會清除當前所有控制器數據，確定要更改端口類型嗎?");
    t.m_lblSubControl = text("分控");
    t.m_lblStandAlone = text("單機");
    t.m_lblPort = text("端口");
    t.m_msgNoControlType = text("控制類型不能為空，請選擇控制類型，謝謝！");
    t.m_msgDxfRadius = text("半徑小於1毫米，不能導入，請修改dxf文件後重試，謝謝！");
    t.m_lblMiddle = text("中間");
    t.m_lblTop = text("頂上");
    t.m_lblBottom = text("底下");
    t.m_lblEast = text("東風");
    t.m_lblWest = text("西風");
    t.m_blockShapes = items({"方塊", "圓形", "球形", "亮點"});
    t.m_areaLineModes = items({"擴散", "收縮", "滿天花"});
    t.m_msgNoFileToEdit = text("沒有文件可供編輯！");
    t.m_titleSetSize = text("設置尺寸");
    t.m_msgPixelCountRange = text("選擇的像素點數應為1--%d點");
    t.m_msgModuleSameAs = text("此模塊與模塊%s同名,是否改名?");
    t.m_msgModuleExists = text("此模塊名已存在，是否覆蓋？");
    t.m_lblTileHorizontal = text("水平平鋪");
    t.m_titleCapture = text("採集窗");
    t.m_lblText = text("文本");
    t.m_lblWidth = text("寬度");
    t.m_lblHeight = text("高度");
    t.m_lblCustom = text("自定義");
    t.m_lblImportGrid = text("導入網格點");
    t.m_fontName = text("宋體");
    t.m_fmtShapeName = text("圖元%d");
    t.m_toolSelect = text("選擇");
    t.m_toolLine = text("直線");
    t.m_toolEllipse = text("橢圓");
    t.m_toolRectangle = text("矩形");
    t.m_toolRoundRect = text("圓角矩形");
    t.m_toolPicture = text("輸入圖片");
    t.m_toolText = text("文本");
    t.m_toolBezier = text("貝塞爾曲線");
    t.m_toolLines = text("折線");
    t.m_toolPolygon = text("五邊形");
    t.m_toolPolyStar = text("五角星");
    t.m_toolFilledRect = text("填充矩形");
    t.m_fmtLayerName = text("第%d層");
    t.m_lblMakeFrameNum = text("生成幀數:");
    t.m_lblFilterNumber = text("滲透幀數:");
    t.m_lblBlockNumber = text("分塊數目");
    t.m_directions = items({"無", "向左", "向右", "向上", "向下", "向左上", "向左下", "向右上", "向右下",
                            "曲線向上", "曲線向下"});
    t.m_lblEnterContent = text("請在此鍵入您自己的內容");
    t.m_orientations = fixed<2>({"橫向", "縱向"});
    t.m_portOperations = fixed<3>({"端口交換", "端口合併", "端口刪除"});
    // Again 58 entries in the shared order; an entry missing here would shift the names behind it
    // against the other two languages.
    t.m_transitions = items({"隨機", "出現", "左覆蓋", "右覆蓋", "上覆蓋", "下覆蓋", "左上覆蓋(直角)",
                             "右上覆蓋(直角)", "左下覆蓋(直角)", "右下覆蓋(直角)", "左上覆蓋(斜邊)",
                             "右上覆蓋(斜邊)", "左下覆蓋(斜邊)", "右下覆蓋(斜邊)", "左移", "右移", "上移",
                             "下移", "左上移", "右上移", "左下移", "右下移", "左拉伸", "右拉伸", "上拉伸",
                             "下拉伸", "中間縮放", "左上角縮放", "右上角縮放", "左下角縮放", "右下角縮放",
                             "形變", "漸變", "馬賽剋(小)", "馬賽剋(大)", "左右對開", "上下對開", "左右閉合",
                             "上下閉合", "水平百葉", "垂直百葉", "左旋360度", "右旋360度", "左旋180度",
                             "右旋180度", "左旋90度", "右旋90度", "中間向四週(矩形)", "四週向中間(矩形)",
                             "中間向四週(菱形)", "四週向中間(菱形)", "中間向四週(橢圓形)",
                             "四週向中間(橢圓形)", "中間向四週(十字形)", "四週向中間(十字形)", "西洋跳棋盤",
                             "Z字形", "螺旋"});
    t.m_lblYes = text("是");
    t.m_lblNo = text("否");
    t.m_portColumns = items({"  端口號", "分控號", "燈具類型", "控制類型", "灰度", "顏色取反"});
    t.m_lblCount = text("點數");
    t.m_lblSinglePixel = text("單點");
    t.m_categories = items({"推移", "對稱", "交錯", "擴散", "旋轉", "漸變", "滴水", "圖文", "積木", "音符",
                            "百葉窗", "V型", "其它"});
    // The slot counts are common to all languages, so a name added here beyond the eleventh would
    // be dropped in a release build unless kStyleSlots grows too.
    fillSlots(t.m_styleNames[0], {"向左(1)", "向右(2)", "向上(3)", "向下(4)", "向左上(5)", "向左下(6)",
                                  "向右上(7)", "向右下(8)", "端口內(9)", "端口間(0)"});
    fillSlots(t.m_styleNames[1], {"左右對開(1)", "左右閉合(2)", "上下對開(3)", "上下閉合(4)", "雙角對開(5)",
                                  "雙角閉合(6)"});
    fillSlots(t.m_styleNames[2], {"左右(1)", "上下(2)"});
    fillSlots(t.m_styleNames[3], {"橢圓擴散(1)", "橢圓收縮(2)", "菱形擴散(3)", "菱形收縮(4)", "矩形擴散(5)",
                                  "矩形收縮(6)"});
    fillSlots(t.m_styleNames[4], {"正螺旋(1)", "反螺旋(2)", "正旋轉(3)", "反旋轉(4)"});
    fillSlots(t.m_styleNames[5], {"變亮(1)", "變暗(2)", "放大(3)", "縮小(4)", "漸隱(5)", "過渡(6)"});
    fillSlots(t.m_styleNames[6], {"樣式1(1)", "樣式2(2)", "樣式3(3)"});
    fillSlots(t.m_styleNames[7], {"粒子(1)", "擴散(2)", "線型(3)", "隨機(4)"});
    t.m_panelTabs = fixed<5>({"花樣", "顏色", "球面", "工具", "造型"});
    t.m_msgSaveChanges = text("是否保存文件?");
    t.m_msgDeletePoints = text("確實要刪除區域(%d,%d,%d,%d)中的點嗎?");
    t.m_msgPasteSizeDiffers = text("行列數不一樣。\n"
                                   "剪貼闆: %d行, %d列\n"
                                   "粘貼幀: %d行, %d列\n"
                                   "是否繼續?");
    t.m_msgParamError = text("參數錯誤！");
    t.m_msgEnterModelName = text("請輸入樣闆名稱。");
    t.m_fmtFrameOfTotal = text("第%d帧,共%d幀");
    t.m_msgKeepCaptureSize = text("視頻採集時長寬應保持不變。\n"
                                  "若改變長或寬，前面採集的數據將全部丟棄。\n"
                                  "是否繼續？");
    t.m_msgOutputDone = text("輸出控制器數據完畢!");
    t.m_msgUnsupportedFile = text("不支持的文件或文件版本!");
    t.m_fmtFrames = text("幀數: %d");
    t.m_fmtBlock = text("區域(%d,%d,%d,%d)");
    t.m_fmtSize = text("寬: %d ,高: %d");
    // The order is controller, the two port numbers, then the pixel, as in the other two tables.
    t.m_fmtPortPixel = text("控制器:%d,端口:%d-%d,像素:%d");
    t.m_fmtPinError = text("引腳%d 設置錯誤!");
    t.m_msgSaveSuccess = text("保存成功!");
    t.m_msgDeleteSuccess = text("刪除成功!");
    t.m_msgSkinRestart = text("切換皮膚需要重啟軟件，是否立即重新啟動軟件？");
    t.m_msgNoPictureOrText = text("沒有圖片和文本文件!");
    t.m_msgMemoryFull = text("系統內存可用空間不足,已不能繼續增加數據!");
    t.m_lblLayoutView = text("造型視圖");
    t.m_lblFrame = text("幀");
    t.m_lblFramesPerSecond = text("每秒幀數");
    t.m_lblFrameSet = text("幀組");
    t.m_fmtFrameSet = text("幀組%d");
    t.m_lblStep = text("步長:");
    t.m_lblWrap = text("循環");
    t.m_lblDirection = text("方向:");
    t.m_tipNotBuilt = text("此版本尚未提供");
    t.m_lblNoColours = text("無顏色");
    t.m_lblColours = text("顏色數:");
    t.m_lblClear = text("清空");
    t.m_tipClear = text("清空顏色序列");
    t.m_lblDelete = text("刪除");
    t.m_tipDelete = text("刪除最後一個顏色；按住Shift刪除標記處的顏色；按住Ctrl刪除標記之後的所有顏色");
    t.m_lblStepSize = text("步長");
    t.m_lblStepCount = text("步數");
    t.m_lblGreyAsW = text("灰色作W");
    t.m_tipGreyAsW = text("灰色轉為W亮度");
    t.m_lblYellowAsY = text("黃色作Y");
    t.m_tipYellowAsY = text("R = G 且 B = 0 的顏色轉為Y亮度");
    t.m_lblColour = text("顏色");
    t.m_tipColour = text("繪圖顏色；按住Ctrl選擇時加入顏色序列");
    t.m_lblBackground = text("背景色");
    t.m_tipBackground = text("新幀的背景顏色");
    t.m_lblLibrary = text("顏色庫");
    t.m_tipDefaultWheel = text("預設色輪");
    t.m_lblLibrarySave = text("存入顏色庫");
    t.m_lblLibraryDelete = text("從顏色庫刪除");
    t.m_lblDrawingTools = text("繪圖工具");
    t.m_toolPencil = text("鉛筆");
    t.m_toolFill = text("填充");
    t.m_lblPenWidth = text("筆寬");
    t.m_lblFilled = text("實心");
    t.m_msgNoHelpFile = text("未安裝幫助文件。");
    t.m_msgNoUpdateCheck = text("此版本不檢查更新。");
    return t;
}

} // namespace

// Gives each style list its fixed number of empty slots, for example eleven for list 0 and three
// for list 2. Without this the vectors would have size zero, and fillSlots would assert in debug
// builds and store no name in release builds.
CLangTexts::CLangTexts()
{
    for (std::size_t i = 0; i < kStyleCount; ++i)
        m_styleNames[i].resize(kStyleSlots[i]);
}

void CLangTexts::Load(std::uint8_t language)
{
    // Each table is built from a freshly constructed one, so nothing of an earlier Load survives.
    switch (language) {
    // The builder finishes its table before the assignment touches this object, so an exception
    // while building leaves the old texts in place. The assignment replaces the style vectors, so
    // references to single style names taken earlier must not be used after it.
    case kSimplifiedChinese:
        *this = makeSimplified();
        break;
    case kTraditionalChinese:
        *this = makeTraditional();
        break;
    // Takes 0 and 3 to 255, so an unexpected language number still gives a full English table and
    // not empty texts.
    default:
        *this = makeEnglish();
        break;
    }
}

// Works in two steps: the category selects a style list and a limit, then names are copied until
// the limit, an empty slot or the end of the list. The result is a separate list, so the caller
// may change it without touching the table.
QStringList CLangTexts::styleNamesForCategory(int category) const
{
    // Which style list a category shows, and at most how many of its names.
    struct Source
    {
        // Index into m_styleNames, which also makes it an index into kStyleSlots.
        std::size_t style;
        // An upper bound, not a promise: an empty slot can end the list sooner.
        std::size_t maxCount;
    };
    // The zero values are never used, because each branch below either assigns both fields or
    // returns.
    Source source{};
    // Categories 0 to 5 own the list of the same number, and their limit is its slot count, so in
    // practice the first empty slot ends them. The later categories share lists: 6 and 7 use list
    // 6, 8 to 11 use list 0. The test for a negative number must come before the cast, which would
    // turn it into a huge index.
    if (category >= 0 && category <= 5)
        source = {std::size_t(category), kStyleSlots[std::size_t(category)]};
    else if (category == 6)
        source = {6, 3};
    else if (category == 7)
        source = {6, 2};
    else if (category >= 8 && category <= 11)
        source = {0, 4};
    else if (category == 12)
        source = {7, 4};
    else
        return {};

    QStringList names;
    for (const QString& name : m_styleNames[source.style]) {
        // Both tests run before the append, so the limit is never exceeded. For category 9 the
        // four names "Left(1)" to "Down(4)" are taken and the fifth pass stops. A gap in the
        // middle of a list would hide the names behind it.
        if (name.isEmpty() || std::size_t(names.size()) == source.maxCount)
            break;
        names.append(name);
    }
    return names;
}

// Makes a single pass over fmt and appends argument texts without scanning them again, so a module
// name that itself contains "%d" is shown as it is and uses up no argument.
QString gcFormat(const QString& fmt, std::initializer_list<GcFormatArg> args)
{
    QString out;
    // Sixteen characters per argument is only an estimate to save reallocations; longer arguments
    // let the string grow as usual.
    out.reserve(fmt.size() + 16 * qsizetype(args.size()));
    auto next = args.begin();
    const qsizetype n = fmt.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = fmt.at(i);
        // A '%' in the last position has no character behind it. Testing for that here keeps the
        // read of fmt.at(i + 1) below inside the string, and the lone '%' is copied like ordinary
        // text.
        if (ch != u'%' || i + 1 == n) {
            out.append(ch);
            continue;
        }
        const QChar conv = fmt.at(i + 1);
        if (conv == u'%') {
            out.append(u'%');
            // Skips the second '%', so that it cannot start a placeholder of its own: "%%d"
            // becomes "%d" and takes no argument.
            ++i;
            continue;
        }
        // Left without a value on purpose of the branches below: two of them set it, and the third
        // leaves this pass of the loop before it is read.
        GcFormatArg::Kind wanted;
        if (conv == u'd')
            wanted = GcFormatArg::Kind::Integer;
        else if (conv == u's')
            wanted = GcFormatArg::Kind::Text;
        else {
            // Copies only the '%' and does not advance further, so the next pass handles the
            // following character as normal text. Widths and flags are not understood: "%5d" comes
            // out as "%5d" and uses up no argument.
            out.append(ch);
            continue;
        }
        // From here on both characters of the placeholder are dealt with, whichever way the
        // argument turns out, so the conversion letter must not be visited again.
        ++i;
        // Checked before the iterator is read, since reading at the end would be undefined. With
        // the single argument 7, "%d-%d" becomes "7-%d".
        if (next == args.end()) {
            out.append(ch).append(conv);
            continue;
        }
        // The argument is taken before its kind is compared, which keeps later placeholders
        // aligned with their own arguments. With the texts "a" and "b", "%d %s" becomes "%d b".
        const GcFormatArg& arg = *next++;
        if (arg.kind() == wanted)
            out.append(arg.text());
        else
            out.append(ch).append(conv);
    }
    return out;
}
