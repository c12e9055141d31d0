// Tests of the editor's text table and of gcFormat.
#include "core/model/LangTexts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <type_traits>

// Readable failure output for texts (found by argument-dependent lookup).
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct Language
{
    std::uint8_t value;
    const char* name;
};

// The order matters: the line-feed test pairs its expected counts with these entries by position,
// so a reordered or inserted entry needs the same change there. Values outside this list are
// tested separately, as falling back to the English table.
const Language kLanguages[] = {
    {1, "simplified Chinese"},
    {2, "traditional Chinese"},
    {3, "English"},
};

// Each call builds a new table and loads it once, so a test that compares tables never sees
// leftovers of an earlier load.
CLangTexts loaded(std::uint8_t language)
{
    CLangTexts t;
    t.Load(language);
    return t;
}

// Names one QString member by a pointer to member, so that a loop can read the same text from
// whichever table it holds with t.*member.
struct TextMember
{
    const char* name;
    QString CLangTexts::*member;
};

// The macro makes the label and the pointer from one token, so the two cannot drift apart. That
// matters because the placeholder test looks the label up in its map of expected sequences.
#define TEXT(m) TextMember{#m, &CLangTexts::m}
// The loops over single texts see just what is listed here. A text member added to CLangTexts has
// to be entered by hand, or its emptiness and its placeholders go unchecked.
const TextMember kTextMembers[] = {
    TEXT(m_msgPortFull), TEXT(m_titleModifyController), TEXT(m_msgReturnToMood), TEXT(m_msgDragPoints),
    TEXT(m_msgChangePortType), TEXT(m_lblSubControl), TEXT(m_lblStandAlone), TEXT(m_lblPort),
    TEXT(m_msgNoControlType), TEXT(m_msgDxfRadius), TEXT(m_lblMiddle), TEXT(m_lblTop),
    TEXT(m_lblBottom), TEXT(m_lblEast), TEXT(m_lblWest), TEXT(m_msgNoFileToEdit), TEXT(m_titleSetSize),
    TEXT(m_msgPixelCountRange), TEXT(m_msgModuleSameAs), TEXT(m_msgModuleExists),
    TEXT(m_lblTileHorizontal), TEXT(m_titleCapture), TEXT(m_lblText), TEXT(m_lblWidth),
    TEXT(m_lblHeight), TEXT(m_lblCustom), TEXT(m_lblImportGrid), TEXT(m_fontName),
    TEXT(m_fmtShapeName), TEXT(m_toolSelect), TEXT(m_toolLine), TEXT(m_toolEllipse),
    TEXT(m_toolRectangle), TEXT(m_toolRoundRect), TEXT(m_toolPicture), TEXT(m_toolText),
    TEXT(m_toolBezier), TEXT(m_toolLines), TEXT(m_toolPolygon), TEXT(m_toolPolyStar),
    TEXT(m_toolFilledRect), TEXT(m_fmtLayerName), TEXT(m_lblMakeFrameNum), TEXT(m_lblFilterNumber),
    TEXT(m_lblBlockNumber), TEXT(m_lblEnterContent), TEXT(m_lblYes), TEXT(m_lblNo), TEXT(m_lblCount),
    TEXT(m_lblSinglePixel), TEXT(m_msgSaveChanges), TEXT(m_msgDeletePoints),
    TEXT(m_msgPasteSizeDiffers), TEXT(m_msgParamError), TEXT(m_msgEnterModelName),
    TEXT(m_fmtFrameOfTotal), TEXT(m_msgKeepCaptureSize), TEXT(m_msgOutputDone),
    TEXT(m_msgUnsupportedFile), TEXT(m_fmtFrames), TEXT(m_fmtBlock), TEXT(m_fmtSize),
    TEXT(m_fmtPortPixel), TEXT(m_fmtPinError), TEXT(m_msgSaveSuccess), TEXT(m_msgDeleteSuccess),
    TEXT(m_msgSkinRestart), TEXT(m_msgNoPictureOrText), TEXT(m_msgMemoryFull),
    TEXT(m_lblLayoutView), TEXT(m_lblFrame), TEXT(m_lblFramesPerSecond), TEXT(m_lblFrameSet),
    TEXT(m_fmtFrameSet), TEXT(m_lblStep), TEXT(m_lblWrap), TEXT(m_lblDirection), TEXT(m_tipNotBuilt),
    TEXT(m_lblNoColours), TEXT(m_lblColours), TEXT(m_lblClear), TEXT(m_tipClear), TEXT(m_lblDelete),
    TEXT(m_tipDelete), TEXT(m_lblStepSize), TEXT(m_lblStepCount), TEXT(m_lblGreyAsW), TEXT(m_tipGreyAsW),
    TEXT(m_lblYellowAsY), TEXT(m_tipYellowAsY), TEXT(m_lblColour), TEXT(m_tipColour), TEXT(m_lblBackground),
    TEXT(m_tipBackground), TEXT(m_lblLibrary), TEXT(m_tipDefaultWheel), TEXT(m_lblLibrarySave),
    TEXT(m_lblLibraryDelete), TEXT(m_lblDrawingTools), TEXT(m_toolPencil), TEXT(m_toolFill),
    TEXT(m_lblPenWidth), TEXT(m_lblFilled), TEXT(m_msgNoHelpFile), TEXT(m_msgNoUpdateCheck)
};
#undef TEXT

// Lists and fixed arrays, read as lists, with their item counts.
struct ListMember
{
    const char* name;
    // The size after Load. Before it, a growable list has size 0, while a fixed array already has
    // this size with empty strings.
    qsizetype count;
    // Hides whether the member is a QStringList or a std::array: each function returns a list of
    // its own, which the tests can count and index alike.
    std::function<QStringList(const CLangTexts&)> items;
};

template <std::size_t N>
QStringList asList(const std::array<QString, N>& a)
{
    return QStringList(a.begin(), a.end());
}

// Arrays go through asList, lists are returned as they are. The counts are fixed expectations
// rather than sizes read from a table, so an item lost or added in one language shows up against
// them.
const ListMember kListMembers[] = {
    {"m_blockShapes", 4, [](const CLangTexts& t) { return t.m_blockShapes; }},
    {"m_areaLineModes", 3, [](const CLangTexts& t) { return t.m_areaLineModes; }},
    {"m_directions", 11, [](const CLangTexts& t) { return t.m_directions; }},
    {"m_orientations", 2, [](const CLangTexts& t) { return asList(t.m_orientations); }},
    {"m_portOperations", 3, [](const CLangTexts& t) { return asList(t.m_portOperations); }},
    {"m_transitions", 58, [](const CLangTexts& t) { return t.m_transitions; }},
    {"m_portColumns", 6, [](const CLangTexts& t) { return t.m_portColumns; }},
    {"m_categories", 13, [](const CLangTexts& t) { return t.m_categories; }},
    {"m_panelTabs", 5, [](const CLangTexts& t) { return asList(t.m_panelTabs); }},
};

// Slots of each style list, and how many of them hold a name.
const std::size_t kStyleSlotCounts[8] = {11, 7, 3, 7, 5, 8, 3, 5};
// Names fill the front of a list and the rest stays empty. Style 0 has 11 slots and 10 names, so
// slot 10 is empty; style 5 has 8 slots and 6 names, so slots 6 and 7 are; style 6 has 3 of each
// and no empty slot.
const std::size_t kStyleFilledCounts[8] = {10, 6, 2, 6, 4, 6, 3, 4};

// Reduces a text to its percent sequences in order, so translations can be compared without their
// wording: "Width: %d ,Height: %d" gives "%d%d". The character after the percent sign is kept
// whatever it is, so a mistyped one shows. A percent sign at the very end has nothing after it and
// is not matched.
QString placeholders(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("%."));
    QString seq;
    for (auto it = re.globalMatch(text); it.hasNext();)
        seq += it.next().captured();
    return seq;
}

} // namespace

TEST(LangTexts, FreshTableIsEmptyButHasAllStyleSlots)
{
    const CLangTexts t;
    for (const TextMember& m : kTextMembers)
        EXPECT_TRUE((t.*m.member).isEmpty()) << m.name;
    for (const ListMember& m : kListMembers) {
        // Growable lists hold no items yet, fixed arrays hold empty ones.
        const QStringList items = m.items(t);
        EXPECT_TRUE(items.isEmpty() || items.size() == m.count) << m.name;
        for (const QString& item : items)
            EXPECT_TRUE(item.isEmpty()) << m.name;
    }
    for (std::size_t s = 0; s < 8; ++s) {
        // The slots are made by construction, not by Load, so their count is checked on the
        // unloaded table.
        ASSERT_EQ(t.m_styleNames[s].size(), kStyleSlotCounts[s]) << "style " << s;
        for (const QString& name : t.m_styleNames[s])
            EXPECT_TRUE(name.isEmpty()) << "style " << s;
    }
    for (int category = 0; category <= 12; ++category)
        EXPECT_TRUE(t.styleNamesForCategory(category).isEmpty()) << "category " << category;
}

TEST(LangTexts, EveryTextIsFilledInEveryLanguage)
{
    for (const Language& lang : kLanguages) {
        const CLangTexts t = loaded(lang.value);
        for (const TextMember& m : kTextMembers)
            EXPECT_FALSE((t.*m.member).isEmpty()) << lang.name << ": " << m.name;
    }
}

TEST(LangTexts, ListsAndArraysHaveTheirItemCountsInEveryLanguage)
{
    for (const Language& lang : kLanguages) {
        const CLangTexts t = loaded(lang.value);
        for (const ListMember& m : kListMembers) {
            const QStringList items = m.items(t);
            EXPECT_EQ(items.size(), m.count) << lang.name << ": " << m.name;
            // Runs to the size found, not to the size expected, so a list that is too short fails
            // on its count without an index past its end.
            for (qsizetype i = 0; i < items.size(); ++i)
                EXPECT_FALSE(items[i].isEmpty()) << lang.name << ": " << m.name << "[" << i << "]";
        }
    }
}

TEST(LangTexts, StyleListsFillExactlyTheirLeadingSlots)
{
    for (const Language& lang : kLanguages) {
        const CLangTexts t = loaded(lang.value);
        for (std::size_t s = 0; s < 8; ++s) {
            const std::vector<QString>& names = t.m_styleNames[s];
            ASSERT_EQ(names.size(), kStyleSlotCounts[s]) << lang.name << ": style " << s;
            // Both sides are booleans, so a blank among the names fails as much as a name in a
            // spare slot. For style 1, with 6 names in 7 slots, slots 0 to 5 must hold text and
            // slot 6 must not.
            for (std::size_t i = 0; i < names.size(); ++i)
                EXPECT_EQ(names[i].isEmpty(), i >= kStyleFilledCounts[s])
                    << lang.name << ": style " << s << " slot " << i;
        }
    }
}

// A translation that drops, adds, swaps or mistypes a placeholder would misformat at run time.
TEST(LangTexts, FormatTextsHaveTheSamePlaceholdersInEveryLanguage)
{
    // Keyed by the labels of kTextMembers. A text that has no entry here is expected to hold no
    // percent sequence at all, so a new format text needs an entry.
    const std::map<QString, QString> expected = {
        {"m_msgDragPoints", "%d%d%d%d"},
        {"m_msgPixelCountRange", "%d"},
        {"m_msgModuleSameAs", "%s"},
        {"m_fmtShapeName", "%d"},
        {"m_fmtLayerName", "%d"},
        {"m_msgDeletePoints", "%d%d%d%d"},
        {"m_msgPasteSizeDiffers", "%d%d%d%d"},
        {"m_fmtFrameOfTotal", "%d%d"},
        {"m_fmtFrames", "%d"},
        {"m_fmtBlock", "%d%d%d%d"},
        {"m_fmtSize", "%d%d"},
        {"m_fmtPortPixel", "%d%d%d%d"},
        {"m_fmtPinError", "%d"},
        {"m_fmtFrameSet", "%d"},
    };
    for (const Language& lang : kLanguages) {
        const CLangTexts t = loaded(lang.value);
        int formatTexts = 0;
        for (const TextMember& m : kTextMembers) {
            const auto it = expected.find(QString::fromLatin1(m.name));
            const QString want = it == expected.end() ? QString() : it->second;
            const QString text = t.*m.member;
            EXPECT_EQ(placeholders(text), want) << lang.name << ": " << m.name;
            // A full-width percent sign would not be filled in.
            EXPECT_FALSE(text.contains(u'％')) << lang.name << ": " << m.name;
            if (!want.isEmpty())
                ++formatTexts;
        }
        // The map has 14 entries, and each must meet a member. If a format text were dropped from
        // kTextMembers, its entry would be skipped without a failure above, and a count of 13
        // shows it.
        EXPECT_EQ(formatTexts, int(expected.size())) << lang.name;
    }
}

TEST(LangTexts, EveryOtherLanguageValueGivesTheEnglishTable)
{
    const CLangTexts english = loaded(3);
    for (std::uint8_t value : {std::uint8_t(0), std::uint8_t(4), std::uint8_t(200), std::uint8_t(255)})
        EXPECT_TRUE(loaded(value) == english) << "language " << int(value);
    EXPECT_EQ(english.m_fontName, "Arial");
    // The tables must also differ from one another; a comparison that returned true for any two
    // tables would otherwise pass the loop above.
    EXPECT_FALSE(loaded(1) == english);
    EXPECT_FALSE(loaded(2) == english);
    EXPECT_FALSE(loaded(1) == loaded(2));
}

// Runs all nine ordered pairs, including the same language twice, on one object per pair. Load has
// to clear or overwrite what the first call left.
TEST(LangTexts, LoadingAgainReplacesTheWholeTable)
{
    for (const Language& first : kLanguages) {
        for (const Language& second : kLanguages) {
            CLangTexts t;
            t.Load(first.value);
            t.Load(second.value);
            EXPECT_TRUE(t == loaded(second.value)) << first.name << " then " << second.name;
            // Sizes are checked on their own because they show growth directly: a second Load that
            // appended would leave 116 transitions instead of 58.
            EXPECT_EQ(t.m_transitions.size(), 58) << first.name << " then " << second.name;
            EXPECT_EQ(t.m_styleNames[0].size(), kStyleSlotCounts[0]) << first.name << " then " << second.name;
        }
    }
}

TEST(LangTexts, TextsAreKeptWordForWord)
{
    const CLangTexts en = loaded(3);
    const CLangTexts sc = loaded(1);
    const CLangTexts tc = loaded(2);
    struct Sample
    {
        const char* what;
        QString actual;
        const char* expected;
    };
    // Texts are compared exactly, with their spaces, punctuation and line feeds. The two Chinese
    // tables differ in these: m_msgReturnToMood ends in a full-width question mark in simplified
    // Chinese and in a plain one in traditional Chinese. List items are read with value(i), which
    // gives an empty string for a missing index, so a short list fails a comparison instead of
    // being read past its end.
    const Sample samples[] = {
        {"en m_msgPortFull", en.m_msgPortFull,
         "Sorry,the port has exceeded the maximum number of points,can not be combined."},
        {"sc m_msgReturnToMood", sc.m_msgReturnToMood, "是否需要返回花样窗口操作？"},
        {"tc m_msgReturnToMood", tc.m_msgReturnToMood, "是否需要返回花樣窗口操作?"},
        {"sc m_msgNoFileToEdit", sc.m_msgNoFileToEdit, "没有文件可供编辑"},
        {"tc m_msgModuleSameAs", tc.m_msgModuleSameAs, "此模塊與模塊%s同名,是否改名?"},
        {"en m_msgPasteSizeDiffers", en.m_msgPasteSizeDiffers,
         "The rows or cols is dissimilar.\nClipboard: %d rows, %d cols\nPaste: %d rows, %d cols\n whether continues?"},
        {"tc m_msgPasteSizeDiffers", tc.m_msgPasteSizeDiffers,
         "行列數不一樣。\n剪貼闆: %d行, %d列\n粘貼幀: %d行, %d列\n是否繼續?"},
        {"sc m_msgKeepCaptureSize", sc.m_msgKeepCaptureSize,
         "视频采集时长宽应保持不变。\n若改变长或宽，前面采集的数据将全部丢弃。\n是否继续？"},
        {"en m_lblText", en.m_lblText, "Text:"},
        {"sc m_lblText", sc.m_lblText, "文本:"},
        {"tc m_lblText", tc.m_lblText, "文本"},
        {"tc m_lblBlockNumber", tc.m_lblBlockNumber, "分塊數目"},
        {"en m_fontName", en.m_fontName, "Arial"},
        {"sc m_fontName", sc.m_fontName, "宋体"},
        {"tc m_fontName", tc.m_fontName, "宋體"},
        {"en m_fmtLayerName", en.m_fmtLayerName, "%dTh layer"},
        {"sc m_fmtPinError", sc.m_fmtPinError, "引脚%d 设置错误!"},
        {"tc m_fmtFrameOfTotal", tc.m_fmtFrameOfTotal, "第%d帧,共%d幀"},
        {"en m_fmtSize", en.m_fmtSize, "Width: %d ,Height: %d"},
        {"en m_portColumns[0]", en.m_portColumns.value(0), "  PortNo."},
        {"sc m_portColumns[0]", sc.m_portColumns.value(0), "  端口号"},
        {"tc m_portColumns[0]", tc.m_portColumns.value(0), "  端口號"},
        {"en m_portColumns[5]", en.m_portColumns.value(5), "Reverse"},
        {"en m_directions[0]", en.m_directions.value(0), "Not"},
        {"tc m_directions[10]", tc.m_directions.value(10), "曲線向下"},
        {"en m_transitions[0]", en.m_transitions.value(0), "Random"},
        {"en m_transitions[57]", en.m_transitions.value(57), "Spiral"},
        {"sc m_transitions[33]", sc.m_transitions.value(33), "马赛克(小)"},
        {"tc m_transitions[34]", tc.m_transitions.value(34), "馬賽剋(大)"},
        {"tc m_transitions[47]", tc.m_transitions.value(47), "中間向四週(矩形)"},
        {"sc m_categories[12]", sc.m_categories.value(12), "其它"},
        {"en m_categories[7]", en.m_categories.value(7), "PictureAndText"},
        {"tc m_orientations[0]", tc.m_orientations[0], "橫向"},
        {"sc m_portOperations[1]", sc.m_portOperations[1], "端口合并"},
        {"tc m_panelTabs[0]", tc.m_panelTabs[0], "花樣"},
        {"en m_panelTabs[4]", en.m_panelTabs[4], "Sculpt"},
        {"en m_styleNames[1][3]", en.m_styleNames[1][3], "Vertical colse(4)"},
        {"en m_styleNames[4][0]", en.m_styleNames[4][0], "CCW Right-handed screw(1)"},
        {"tc m_styleNames[0][9]", tc.m_styleNames[0][9], "端口間(0)"},
        {"sc m_styleNames[5][5]", sc.m_styleNames[5][5], "过渡(6)"},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(s.actual, QString::fromUtf8(s.expected)) << s.what;
}

TEST(LangTexts, MultiLineMessagesKeepTheirLineFeeds)
{
    struct Expected
    {
        const char* name;
        QString CLangTexts::*member;
        int lineFeeds[3]; // in the order of kLanguages
    };
    // The counts are kept per language because translations can break lines differently: the
    // capture-size question has two line feeds in both Chinese tables but one in English.
    const Expected expected[] = {
        {"m_msgPasteSizeDiffers", &CLangTexts::m_msgPasteSizeDiffers, {3, 3, 3}},
        {"m_msgKeepCaptureSize", &CLangTexts::m_msgKeepCaptureSize, {2, 2, 1}},
    };
    for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
        const CLangTexts t = loaded(kLanguages[l].value);
        for (const Expected& e : expected)
            EXPECT_EQ((t.*e.member).count(u'\n'), e.lineFeeds[l]) << kLanguages[l].name << ": " << e.name;
    }
}

TEST(LangTexts, CategoriesListTheirStyleNames)
{
    const CLangTexts en = loaded(3);
    const QStringList leftToDown = {"Left(1)", "Right(2)", "Up(3)", "Down(4)"};
    struct Row
    {
        int category;
        QStringList names;
    };
    // Categories and style lists do not match one to one: there are 13 categories and 8 lists. The
    // numbers -1, 13 and 1000 lie outside 0 to 12 and must give an empty list, not an index error.
    const Row rows[] = {
        {0, {"Left(1)", "Right(2)", "Up(3)", "Down(4)", "LeftUp(5)", "LeftDown(6)", "RightUp(7)",
             "RightDown(8)", "Inner-port(9)", "Inter-port(0)"}},
        {2, {"Horizontal(1)", "Vertical(2)"}},
        {5, {"Brighten(1)", "Darkle(2)", "Inflate(3)", "Deflate(4)", "Fadeout(5)", "Transition(6)"}},
        {6, {"Style1(1)", "Style2(2)", "Style3(3)"}},
        {7, {"Style1(1)", "Style2(2)"}},
        {8, leftToDown},
        {9, leftToDown},
        {11, leftToDown},
        {12, {"Particle(1)", "Diffuse(2)", "Linetype(3)", "Random(4)"}},
        {-1, {}},
        {13, {}},
        {1000, {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(en.styleNamesForCategory(r.category), r.names) << "category " << r.category;

    // Categories 0 to 5 stop at the first empty slot in every language.
    for (const Language& lang : kLanguages) {
        const CLangTexts t = loaded(lang.value);
        // For these categories the category number is also the index into kStyleFilledCounts, so
        // category 0 must give 10 names, leaving out its empty slot 10.
        for (int category = 0; category <= 5; ++category)
            EXPECT_EQ(std::size_t(t.styleNamesForCategory(category).size()), kStyleFilledCounts[category])
                << lang.name << ": category " << category;
        // Category 7 reads style list 6, which has three filled slots, and must stop after two. No
        // empty slot marks that end.
        EXPECT_EQ(t.styleNamesForCategory(7).size(), 2) << lang.name;
        EXPECT_EQ(t.styleNamesForCategory(7).value(1), t.m_styleNames[6][1]) << lang.name;
    }
}

// Only integers fill "%d" and only texts fill "%s".
static_assert(std::is_constructible_v<GcFormatArg, int>);
static_assert(std::is_constructible_v<GcFormatArg, std::uint8_t>);
static_assert(std::is_constructible_v<GcFormatArg, long long>);
static_assert(std::is_constructible_v<GcFormatArg, QString>);
static_assert(std::is_constructible_v<GcFormatArg, const char*>);
// In plain C++, bool, char and double convert to an integer without an error, so an argument of
// the wrong kind could print as a number. Refusing them turns the mistake into a compile error.
static_assert(!std::is_constructible_v<GcFormatArg, bool>);
static_assert(!std::is_constructible_v<GcFormatArg, char>);
static_assert(!std::is_constructible_v<GcFormatArg, double>);
static_assert(!std::is_constructible_v<GcFormatArg, void*>);

TEST(GcFormat, FillsPlaceholdersInOrder)
{
    const CLangTexts en = loaded(3);
    const CLangTexts tc = loaded(2);
    // Too large for 32 bits, so the row using it fails if arguments are narrowed to a 32-bit int.
    const qint64 big = 5'000'000'000;
    struct Row
    {
        const char* what;
        QString actual;
        const char* expected;
    };
    // Each placeholder takes the next argument by position, even when the kind does not fit:
    // "%d-%d" with "x" and 4 gives "%d-4", so the first placeholder stays and 4 still goes to the
    // second. "%%" becomes one percent sign and takes no argument. Filled-in text is not searched
    // again, so "%s %d" with "%d" and 1 gives "%d 1". Surplus arguments are dropped, and
    // placeholders left without one stay visible.
    const Row rows[] = {
        {"integers in order", gcFormat(en.m_fmtPortPixel, 1, 2, 3, 4), "Control:1,No.:2-3,Pixel:4"},
        {"braced arguments", gcFormat(en.m_fmtFrames, {42}), "Frames: 42"},
        {"text and integer", gcFormat(QStringLiteral("%s has %d"), QStringLiteral("Port"), 7), "Port has 7"},
        {"UTF-8 text argument", gcFormat(tc.m_msgModuleSameAs, "燈"), "此模塊與模塊燈同名,是否改名?"},
        {"traditional Chinese counter", gcFormat(tc.m_fmtFrameOfTotal, 3, 10), "第3帧,共10幀"},
        {"negative and wide integers", gcFormat(QStringLiteral("%d/%d/%d"), -5, std::uint8_t(200), big),
         "-5/200/5000000000"},
        {"more arguments than placeholders", gcFormat(en.m_fmtFrames, 7, 8, "x"), "Frames: 7"},
        {"no placeholders at all", gcFormat(en.m_lblPort, 1), "Port"},
        {"fewer arguments than placeholders", gcFormat(en.m_fmtBlock, 1, 2), "Block(1,2,%d,%d)"},
        {"no arguments", gcFormat(en.m_fmtSize), "Width: %d ,Height: %d"},
        {"percent sign", gcFormat(QStringLiteral("100%% of %d"), 5), "100% of 5"},
        {"escaped percent before d", gcFormat(QStringLiteral("%%d %d"), 3), "%d 3"},
        {"text argument is not rescanned", gcFormat(QStringLiteral("%s %d"), "%d", 1), "%d 1"},
        {"text where an integer is wanted", gcFormat(QStringLiteral("%d-%d"), "x", 4), "%d-4"},
        {"integer where a text is wanted", gcFormat(QStringLiteral("%s-%d"), 3, 4), "%s-4"},
        {"other percent sequences", gcFormat(QStringLiteral("%x %5d %"), 1), "%x %5d %"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.actual, QString::fromUtf8(r.expected)) << r.what;
}
