// The effect window's editing commands over small canvases, apart from the window: the shape
// clipboard, delete, select all and invert, group and ungroup, the alignments, distribution,
// centring, the layer mask, the canvas size, the video box, and the key table.
#include "canvas/CanvasEdit.h"
#include "canvas/CanvasKeys.h"
#include "canvas/shapes/Layer.h"
#include "canvas/shapes/LayerRender.h"
#include "core/model/CommandIds.h"
#include "shapes/ShapeTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Selection = std::vector<CGraphic*>;

std::unique_ptr<CGraphic> Box(float x, float y, float w, float h)
{
    return shapetest::Make<CRectangle>(x, y, w, h);
}

// A layer of boxes (x, y, w, h); the shapes are named a, b, c ... in layer order.
struct Canvas {
    // The layer on the heap, so that it can join a layer list for painting.
    std::unique_ptr<CLayer> holder = std::make_unique<CLayer>();
    // Bound to the heap object, so it stays valid when holder is moved into a layer list, for as
    // long as that list lives. holder has to be declared first, since members are initialised in
    // declaration order.
    CLayer& layer = *holder;
    Selection sel;
    canvas::ShapeClipboard clip;
    // Raw pointers in creation order, fixed by the constructor. Commands that clone or remove
    // shapes do not update it, so a clone is found nowhere here and prints as '?'.
    std::vector<CGraphic*> named;

    explicit Canvas(std::initializer_list<std::array<float, 4>> boxes)
    {
        for (const auto& b : boxes) {
            layer.m_shapes.push_back(Box(b[0], b[1], b[2], b[3]));
            named.push_back(layer.m_shapes.back().get());
        }
    }
    // 'a' is index 0 and 'c' index 2; there is no range check, so a letter past the last box reads
    // outside the vector.
    CGraphic* operator[](char name) { return named[std::size_t(name - 'a')]; }
    // The order of the letters becomes the selection order: "ca" selects c first and a last.
    // Grouping, copying and aligning depend on it.
    Selection Pick(const std::string& names)
    {
        Selection s;
        for (char n : names)
            s.push_back((*this)[n]);
        return s;
    }
    // A shape as text: its name (or '?' for a copy) and x; a group as its children in
    // brackets; '*' marks the mask.
    std::string Name(const CGraphic* s) const
    {
        std::string out;
        if (s->m_type == kShapeGroup) {
            out = "[";
            // out already holds "[", so a size above 1 means a child was written before and a
            // space is due. Nested groups come out through the recursion.
            for (const auto& c : static_cast<const CGroup*>(s)->m_children)
                out += (out.size() > 1 ? " " : "") + Name(c.get());
            out += "]";
        } else {
            // Looked up by address, not by content: a shape that was moved between layer, group
            // and clipboard keeps its letter, while an equal copy does not.
            const auto it = std::find(named.begin(), named.end(), s);
            out = it == named.end() ? "?" : std::string(1, char('a' + (it - named.begin())));
            // The fraction of x is cut off, so expected texts suit whole positions.
            out += std::to_string(int(s->m_x));
        }
        return out;
    }
    std::string List(const Selection& shapes) const
    {
        std::string out;
        // The star is added here and not in Name, so it appears for a mask that stands in the list
        // itself, not for one inside a group.
        for (const CGraphic* s : shapes)
            out += (out.empty() ? "" : " ") + Name(s) + (s == layer.m_pMask ? "*" : "");
        return out;
    }
    std::string Layer() const
    {
        Selection all;
        for (const auto& s : layer.m_shapes)
            all.push_back(s.get());
        return List(all);
    }
    std::string Clip() const
    {
        Selection all;
        for (const auto& s : clip)
            all.push_back(s.get());
        return List(all);
    }
};

// One row of the table test. select holds the letters for Pick, mask the letter of the shape made
// the mask beforehand; run performs the command and returns its result, or true where the
// command's result is not looked at. The last three texts are the expected Layer(), List(sel) and
// Clip() afterwards.
struct CommandCase {
    const char* what;
    std::string select;
    char mask; // 0: none
    std::function<bool(Canvas&)> run;
    bool changed;
    std::string layer, selection, clipboard;
};

} // namespace

// Each row runs on a fresh canvas of three boxes, a at x 10, b at 40 and c at 70, so rows do not
// affect one another. Comparing texts checks order, identity and mask in one go.
TEST(CanvasCommands, ClipboardSelectionAndGroupsOnSmallCanvases)
{
    using namespace canvas;
    const CommandCase cases[] = {
        {"copy: clones in selection order, the layer untouched", "ca", 0,
         [](Canvas& c) { CopySelection(c.sel, c.clip); return true; }, true, "a10 b40 c70", "c70 a10", "?70 ?10"},
        {"cut moves the shapes themselves; the mask goes with its shape", "ca", 'a',
         [](Canvas& c) { CutSelection(c.layer, c.sel, c.clip); return true; }, true, "b40", "", "c70 a10"},
        {"paste after a copy: clones over the originals, selected", "b", 0,
         [](Canvas& c) {
             // The clipboard and the layer each end up with a clone of b, hence "?40" in all three
             // places; the original b40 stays in the layer but leaves the selection.
             CopySelection(c.sel, c.clip);
             return PasteClipboard(c.layer, c.sel, c.clip);
         },
         true, "a10 b40 c70 ?40", "?40", "?40"},
        {"paste with an empty clipboard (the keyboard's, which no enabling stops) only empties the selection",
         "b", 0, [](Canvas& c) { return PasteClipboard(c.layer, c.sel, c.clip); }, false, "a10 b40 c70", "", ""},
        {"delete the mask shape: no mask", "b", 'b',
         [](Canvas& c) { DeleteSelection(c.layer, c.sel); return true; }, true, "a10 c70", "", ""},
        {"delete with nothing selected", "", 'b',
         [](Canvas& c) { DeleteSelection(c.layer, c.sel); return true; }, true, "a10 b40* c70", "", ""},
        {"select all, in layer order", "c", 0, [](Canvas& c) { SelectAll(c.layer, c.sel); return true; }, true,
         "a10 b40 c70", "a10 b40 c70", ""},
        {"invert, in layer order", "cb", 0, [](Canvas& c) { InvertSelection(c.layer, c.sel); return true; }, true,
         "a10 b40 c70", "a10", ""},
        {"group in selection order, appended; the mask shape stops being the mask", "ca", 'c',
         [](Canvas& c) { return GroupSelection(c.layer, c.sel); }, true, "b40 [c70 a10]", "[c70 a10]", ""},
        {"no group of one shape", "a", 0, [](Canvas& c) { return GroupSelection(c.layer, c.sel); }, false,
         "a10 b40 c70", "a10", ""},
        {"no group when only one selected shape is the layer's", "a", 0,
         [](Canvas& c) {
             // Static, so the pointer put in the selection stays valid after the lambda returns.
             // The selection then has two entries but the layer owns just one of them, which is
             // too few for a group.
             static CRectangle foreign;
             c.sel.push_back(&foreign);
             const bool made = GroupSelection(c.layer, c.sel);
             // Taken out again so that the selection text is that of a alone.
             c.sel.pop_back();
             return made;
         },
         false, "a10 b40 c70", "a10", ""},
        {"ungroup: children at the end, in the selection after the other shapes", "ab", 0,
         [](Canvas& c) {
             // Grouping a and b leaves the layer as c [a b] with the group selected. With c put in
             // front, the selection is c, group; ungrouping replaces the group by a and b, giving
             // "c70 a10 b40" in both lists.
             GroupSelection(c.layer, c.sel);
             c.sel.insert(c.sel.begin(), c['c']);
             return UngroupSelection(c.layer, c.sel);
         },
         true, "c70 a10 b40", "c70 a10 b40", ""},
        {"ungroup the group that is the mask: no mask", "ab", 0,
         [](Canvas& c) {
             GroupSelection(c.layer, c.sel);
             // After grouping, the selection holds the new group and nothing else, so sel[0] is
             // the group.
             c.layer.m_pMask = c.sel[0];
             return UngroupSelection(c.layer, c.sel);
         },
         true, "c70 a10 b40", "a10 b40", ""},
        {"ungroup of a group of another layer: it only leaves the selection", "b", 0,
         [](Canvas& c) {
             // The group is in no layer. The command still reports a change, though the layer
             // keeps its three boxes, because the selection shrinks to b.
             static CGroup foreign;
             c.sel.push_back(&foreign);
             return UngroupSelection(c.layer, c.sel);
         },
         true, "a10 b40 c70", "b40", ""},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        Canvas c{{10, 0, 10, 10}, {40, 0, 20, 10}, {70, 0, 30, 10}};
        c.sel = c.Pick(t.select);
        if (t.mask)
            c.layer.m_pMask = c[t.mask];
        // The command has to run before the texts below are taken, since they read the state it
        // leaves.
        EXPECT_EQ(t.run(c), t.changed);
        EXPECT_EQ(c.Layer(), t.layer);
        EXPECT_EQ(c.List(c.sel), t.selection);
        EXPECT_EQ(c.Clip(), t.clipboard);
    }
}

// Copies one picture and pastes it twice, then compares both clones with the original in pixel
// bytes, pixel ownership and one further field.
TEST(CanvasCommands, PasteAddsAnotherSetEachTimeAndPicturesComeByteForByte)
{
    CLayer layer;
    auto pic = std::make_unique<CPicture>();
    pic->m_bitmap = QImage(3, 2, QImage::Format_ARGB32);
    // Each pixel differs, so swapped rows or columns would show. Alpha is just 30 to 33 while
    // colours reach 160, so a detour through a premultiplied format would lose precision and
    // change the bytes.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pic->m_bitmap.setPixel(x, y, qRgba(x * 80, y * 90, 7, 30 + x + y));
    pic->m_swingLimit = 77;
    // The pointer is taken before the move; the vector then owns the same object, so it stays
    // valid.
    Selection sel{pic.get()};
    layer.m_shapes.push_back(std::move(pic));
    canvas::ShapeClipboard clip;
    canvas::CopySelection(sel, clip);
    ASSERT_TRUE(canvas::PasteClipboard(layer, sel, clip));
    ASSERT_TRUE(canvas::PasteClipboard(layer, sel, clip));
    // The original plus one clone for each paste: pasting does not use up the clipboard.
    ASSERT_EQ(layer.m_shapes.size(), 3u);
    const auto& original = static_cast<const CPicture&>(*layer.m_shapes[0]);
    for (std::size_t i = 1; i < 3; ++i) {
        const auto& copy = static_cast<const CPicture&>(*layer.m_shapes[i]);
        // Checked first and fatally, as the byte comparison builds on it. The picture is 3 x 4 =
        // 12 bytes a line, 24 in all, so there are no padding bytes of unknown content.
        ASSERT_EQ(copy.m_bitmap.sizeInBytes(), original.m_bitmap.sizeInBytes());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(copy.m_bitmap.constBits()), copy.m_bitmap.sizeInBytes()),
                  QByteArray(reinterpret_cast<const char*>(original.m_bitmap.constBits()),
                             original.m_bitmap.sizeInBytes()));
        // QImage shares its pixels between copies until one is written, and constBits does not
        // detach, so equal addresses would mean the pixels are still shared.
        EXPECT_NE(copy.m_bitmap.constBits(), original.m_bitmap.constBits()) << "pixels of its own";
        EXPECT_EQ(copy.m_swingLimit, 77);
    }
    EXPECT_EQ(sel, (Selection{layer.m_shapes[2].get()})) << "the last paste is selected";
}

// Fills a layer up to kMaxListCount and checks that paste and ungroup refuse as a whole: they
// return false and leave the number of shapes as it was.
TEST(CanvasCommands, NoCommandLetsALayerHoldMoreShapesThanItsRecordCounts)
{
    CLayer layer;
    for (int i = 0; i < kMaxListCount; ++i)
        layer.m_shapes.push_back(Box(float(i), 0, 1, 1));
    Selection sel{layer.m_shapes[0].get()};
    canvas::ShapeClipboard clip;
    // One shape on the clipboard is enough, as the layer has no room left at all.
    canvas::CopySelection(sel, clip);
    EXPECT_FALSE(canvas::PasteClipboard(layer, sel, clip));
    EXPECT_EQ(layer.m_shapes.size(), std::size_t(kMaxListCount));
    // A full layer whose group would give back three shapes for one.
    layer.m_shapes.pop_back();
    // Two boxes go and one group comes, leaving kMaxListCount - 1 entries. Ungrouping would take
    // one away and add three, ending at kMaxListCount + 1, one too many.
    layer.m_shapes.pop_back();
    auto g = std::make_unique<CGroup>();
    for (int i = 0; i < 3; ++i)
        g->m_children.push_back(Box(0, 0, 1, 1));
    sel = {g.get()};
    layer.m_shapes.push_back(std::move(g));
    EXPECT_FALSE(canvas::UngroupSelection(layer, sel));
    EXPECT_EQ(layer.m_shapes.size(), std::size_t(kMaxListCount - 1));
    // The refused group also stays selected.
    EXPECT_EQ(sel.size(), 1u);
}

// Selects the even indexes of 30000 boxes, so inverting must yield the odd ones in ascending
// order. Looking up each shape by a linear search of the selection would cost hundreds of millions
// of comparisons at this size.
TEST(CanvasCommands, InvertOverALargeLayerKeepsLayerOrder)
{
    CLayer layer;
    for (int i = 0; i < 30000; ++i)
        layer.m_shapes.push_back(Box(float(i), 0, 1, 1));
    Selection sel;
    for (int i = 0; i < 30000; i += 2)
        sel.push_back(layer.m_shapes[std::size_t(i)].get());
    canvas::InvertSelection(layer, sel);
    ASSERT_EQ(sel.size(), 15000u);
    // A fatal check, so a wrong order stops at the first mismatch instead of reporting thousands.
    // Entry k must be shape 2k + 1: k = 14999 is shape 29999.
    for (std::size_t k = 0; k < sel.size(); ++k)
        ASSERT_EQ(sel[k], layer.m_shapes[2 * k + 1].get());
    canvas::DeleteSelection(layer, sel);
    ASSERT_EQ(layer.m_shapes.size(), 15000u);
    // Deleting the odd boxes leaves the even ones, the last at x 29998, which a float holds
    // exactly.
    EXPECT_EQ(layer.m_shapes.back()->m_x, 29998.0f);
}

// Runs the six alignments on the same three sizes, placed along x or along y, with b as the
// reference.
TEST(CanvasCommands, AlignToTheLastSelectedShape)
{
    // A (x 10, w 10), B (x 40, w 20, selected last), C (x 70, w 30); the same on y.
    struct Case {
        canvas::Align how;
        float a, c;
        bool vertical;
    };
    // The numbers follow from b, which spans 40 to 60. Right: a goes to 60 - 10 = 50 and c to 60 -
    // 30 = 30. Centre: the middle of b is 50, so a goes to 50 - 5 = 45 and c to 50 - 15 = 35.
    const Case cases[] = {
        {canvas::Align::Left, 40, 40, false},  {canvas::Align::Right, 50, 30, false},
        {canvas::Align::Centre, 45, 35, false}, {canvas::Align::Top, 40, 40, true},
        {canvas::Align::Bottom, 50, 30, true},  {canvas::Align::Middle, 45, 35, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(int(t.how));
        Canvas c = t.vertical ? Canvas{{0, 10, 5, 10}, {0, 40, 5, 20}, {0, 70, 5, 30}}
                              : Canvas{{10, 0, 10, 5}, {40, 0, 20, 5}, {70, 0, 30, 5}};
        // b is named last although it lies between the others, so it is the order of selection
        // that makes it the reference, not the position.
        c.sel = c.Pick("acb");
        ASSERT_TRUE(canvas::AlignSelection(c.sel, t.how));
        const auto at = [&](char n) { return t.vertical ? c[n]->m_y : c[n]->m_x; };
        EXPECT_EQ(at('a'), t.a);
        EXPECT_EQ(at('c'), t.c);
        EXPECT_EQ(at('b'), 40) << "the last selected shape never moves";
        EXPECT_EQ(t.vertical ? c['a']->m_x : c['a']->m_y, 0) << "the other axis stays";
    }
    // One shape: nothing.
    Canvas one{{10, 0, 10, 5}};
    EXPECT_FALSE(canvas::AlignSelection(one.Pick("a"), canvas::Align::Left));
    // A line is aligned by its bounds: (20, 0)-(0, 10) has x 0.
    CLayer layer;
    layer.m_shapes.push_back(std::make_unique<CLine>(20, 0, 0, 10));
    layer.m_shapes.push_back(Box(40, 0, 20, 5));
    ASSERT_TRUE(canvas::AlignSelection({layer.m_shapes[0].get(), layer.m_shapes[1].get()}, canvas::Align::Left));
    const auto& line = *layer.m_shapes[0];
    // A line keeps its end point in m_w and m_h. Its left bound 0 has to reach the box's 40, so
    // both x values move by 40: 20 becomes 60 and 0 becomes 40, while y stays at 0 and 10.
    EXPECT_EQ((std::array<float, 4>{line.m_x, line.m_y, line.m_w, line.m_h}), (std::array<float, 4>{60, 0, 40, 10}));
}

// The outer shapes stay and the ones between are placed so that the gaps are equal; the flag false
// works along x, true along y.
TEST(CanvasCommands, DistributeGivesEqualGapsInStableOrder)
{
    {
        // By position the order is a, c, b, not the order of selection. The span 0 to 60 less
        // three widths of 10 leaves 30, so two gaps of 15, and c goes to 10 + 15 = 25.
        Canvas c{{0, 0, 10, 10}, {50, 0, 10, 10}, {30, 0, 10, 10}};
        ASSERT_TRUE(canvas::DistributeSelection(c.Pick("abc"), false));
        EXPECT_EQ(c.Layer(), "a0 b50 c25");
    }
    {
        // The same down the canvas.
        Canvas c{{0, 0, 10, 10}, {0, 50, 10, 10}, {0, 30, 10, 10}};
        ASSERT_TRUE(canvas::DistributeSelection(c.Pick("abc"), true));
        EXPECT_EQ((std::array<float, 3>{c['a']->m_y, c['b']->m_y, c['c']->m_y}), (std::array<float, 3>{0, 50, 25}));
    }
    {
        // Two boxes at x 0: the one selected first comes first and stays.
        Canvas c{{0, 0, 10, 10}, {0, 0, 10, 10}, {60, 0, 10, 10}};
        // The span 0 to 70 less 30 leaves two gaps of 20: b stays at 0, a goes to 30 and c is
        // already at 60.
        ASSERT_TRUE(canvas::DistributeSelection(c.Pick("bac"), false));
        EXPECT_EQ(c.Layer(), "a30 b0 c60");
    }
    {
        Canvas c{{0, 0, 10, 10}, {50, 0, 10, 10}};
        EXPECT_FALSE(canvas::DistributeSelection(c.Pick("ab"), false)) << "needs three";
    }
}

// The selection is centred as one block, so the distance between its shapes is kept.
TEST(CanvasCommands, CentringOnTheCanvas)
{
    Canvas c{{100, 10, 50, 20}, {250, 80, 50, 20}};
    // x spans 100 to 300, 200 wide, so the block starts at (800 - 200) / 2 = 300: both boxes move
    // by 200.
    ASSERT_TRUE(canvas::CentreSelection(c.Pick("ab"), false, 800, 600));
    EXPECT_EQ(c.Layer(), "a300 b450");
    ASSERT_TRUE(canvas::CentreSelection(c.Pick("ab"), true, 800, 600));
    // y spans 10 .. 100: moved by (600 - 90) / 2 - 10 = 245.
    EXPECT_EQ(c['a']->m_y, 255);
    EXPECT_EQ(c['b']->m_y, 325);
    EXPECT_FALSE(canvas::CentreSelection({}, false, 800, 600));
}

// The mask is a raw pointer to one of the layer's shapes, so each command that takes that shape
// out must clear it. The shapes overlap, and the group cases make the mask by running
// GroupSelection first.
TEST(CanvasCommands, MaskInvariantAfterEveryCommandThatTakesAShapeOut)
{
    // The mask is shape b, or a group holding b; after each command the layer has no mask
    // and painting it (the mask path included) survives.
    struct Case {
        const char* what;
        bool maskIsGroup;
        std::function<void(Canvas&)> run;
    };
    const Case cases[] = {
        {"cut", false, [](Canvas& c) { canvas::CutSelection(c.layer, c.sel, c.clip); }},
        {"delete", false, [](Canvas& c) { canvas::DeleteSelection(c.layer, c.sel); }},
        {"group", false, [](Canvas& c) { canvas::GroupSelection(c.layer, c.sel); }},
        {"cut a group", true, [](Canvas& c) { canvas::CutSelection(c.layer, c.sel, c.clip); }},
        {"delete a group", true, [](Canvas& c) { canvas::DeleteSelection(c.layer, c.sel); }},
        {"group a group", true, [](Canvas& c) { canvas::GroupSelection(c.layer, c.sel); }},
        {"ungroup a group", true, [](Canvas& c) { canvas::UngroupSelection(c.layer, c.sel); }},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        Canvas c{{10, 10, 40, 40}, {30, 30, 40, 40}, {60, 60, 30, 30}};
        // With "bc" the grouping leaves the new group as the whole selection, so sel[0] below is
        // the group; otherwise it is b.
        c.sel = c.Pick(t.maskIsGroup ? "bc" : "b");
        if (t.maskIsGroup)
            ASSERT_TRUE(canvas::GroupSelection(c.layer, c.sel));
        c.layer.m_pMask = c.sel[0];
        // Grouping needs two shapes of the layer, so a joins the selection for these rows. The
        // choice goes by the start of the row's text, so renaming a row can change what it tests;
        // "ungroup a group" does not match.
        if (std::string(t.what).starts_with("group"))
            c.sel.push_back(c['a']);
        t.run(c);
        EXPECT_EQ(c.layer.m_pMask, nullptr);
        CLayerList layers;
        // The list takes over the layer; c.layer still refers to it until layers goes out of scope
        // at the end of the round.
        layers.push_back(std::move(c.holder));
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        // A mask pointer left behind would be followed here, to a shape that is no longer in the
        // layer. Both values of the flag are painted, so that both paths run.
        shapes::ComposeCanvas(image, layers, 0, 0, 1, false, 100, 100);
        shapes::ComposeCanvas(image, layers, 0, 0, 1, true, 100, 100);
    }
    // Set mask takes only a shape of the layer: a shape of another layer is ignored.
    Canvas mine{{10, 10, 40, 40}}, other{{30, 30, 40, 40}};
    EXPECT_FALSE(canvas::SetMask(mine.layer, other.Pick("a")));
    EXPECT_EQ(mine.layer.m_pMask, nullptr);
    EXPECT_FALSE(canvas::SetMask(mine.layer, {}));
    Selection both{mine['a'], other['a']};
    // Succeeds although the selection also holds a foreign shape, because the first one belongs to
    // the layer.
    EXPECT_TRUE(canvas::SetMask(mine.layer, both));
    EXPECT_EQ(mine.layer.m_pMask, mine['a']) << "the first selected shape";
}

TEST(CanvasCommands, CanvasSideAndVideoBox)
{
    // Pairs of input and result: sides are held between 1 and 32767, so 70000 gives 32767, and 0
    // and -5 both give 1.
    const std::pair<int, int> sides[] = {{800, 800}, {70000, 32767}, {32767, 32767}, {0, 1}, {-5, 1}, {1, 1}};
    for (auto [in, held] : sides)
        EXPECT_EQ(canvas::ClampCanvasSide(in), held) << in;

    const auto v = canvas::MakeVideoBox(800, 600, 64, 48, 1, 0x00123456u);
    EXPECT_EQ(v->m_type, std::uint32_t(kShapeVideo));
    // The box is centred on the canvas: x is (800 - 64) / 2 = 368 and y is (600 - 48) / 2 = 276.
    EXPECT_EQ((std::array<float, 4>{v->m_x, v->m_y, v->m_w, v->m_h}), (std::array<float, 4>{368, 276, 64, 48}));
    // Twice the box: the width 64 gives 128 in m_col and the height 48 gives 96 in m_lampRows; the
    // two fields between stay 0.
    EXPECT_EQ((std::array<int, 4>{v->m_col, v->m_row, v->m_lampCols, v->m_lampRows}),
              (std::array<int, 4>{128, 0, 0, 96}))
        << "the frame shown at twice its size";
    EXPECT_EQ(v->m_frameSet, 1);
    EXPECT_EQ(v->m_color, 0xFF123456u) << "opaque";
    // The other fields are compared with a default-made CVideo, so the test follows a change of
    // those defaults.
    const CVideo defaults;
    EXPECT_EQ(v->m_penWidth, defaults.m_penWidth);
    EXPECT_EQ(v->m_filled, defaults.m_filled);
}

TEST(CanvasCommands, KeyTable)
{
    using A = canvas::KeyAction;
    // The first four fields are the input of the lookup, the rest the expected hit. id is 0 where
    // the action is no command, and dx and dy are 0 except for Move and Resize.
    struct Case {
        int key;
        bool ctrl, shift, grid;
        A action;
        int id;
        float dx, dy;
    };
    // Rows with the same key show which modifier wins. Ctrl beats Shift on A, giving select all.
    // An arrow moves by 0.5, or by 5 with Shift; Ctrl turns it into a resize, whose step stays 0.5
    // even with Shift. With grid set an arrow scrolls the grid whatever the modifiers, while a
    // letter such as L still posts its command.
    const Case cases[] = {
        {Qt::Key_Delete, true, false, false, A::Post, cmd::EffectClearMusic, 0, 0},
        {Qt::Key_Delete, false, false, false, A::Run, cmd::EffectDelete, 0, 0},
        {Qt::Key_Delete, false, true, false, A::Run, cmd::EffectDelete, 0, 0},
        {Qt::Key_A, false, true, false, A::Post, cmd::EffectInvertSelection, 0, 0},
        {Qt::Key_A, true, true, false, A::Run, cmd::EffectSelectAll, 0, 0},
        {Qt::Key_A, false, false, false, A::None, 0, 0, 0},
        {Qt::Key_C, false, false, false, A::Post, 32897, 0, 0},
        {Qt::Key_C, true, false, false, A::Run, cmd::EffectCopy, 0, 0},
        {Qt::Key_X, true, false, false, A::Run, cmd::EffectCut, 0, 0},
        {Qt::Key_X, false, false, false, A::None, 0, 0, 0},
        {Qt::Key_V, true, false, false, A::Run, cmd::EffectPaste, 0, 0},
        {Qt::Key_Z, true, false, false, A::Run, cmd::EffectUndo, 0, 0},
        {Qt::Key_Y, true, false, false, A::Run, cmd::EffectRedo, 0, 0},
        {Qt::Key_G, true, false, false, A::Post, cmd::EffectGroup, 0, 0},
        {Qt::Key_U, true, false, false, A::Post, cmd::EffectUngroup, 0, 0},
        {Qt::Key_M, true, false, false, A::Post, cmd::EffectSetMask, 0, 0},
        {Qt::Key_M, false, false, false, A::Post, cmd::EffectMapGrid, 0, 0},
        {Qt::Key_I, true, false, false, A::Post, cmd::EffectChooseMusic, 0, 0},
        {Qt::Key_I, false, false, false, A::Post, 32843, 0, 0},
        {Qt::Key_P, true, false, false, A::Post, 32896, 0, 0},
        {Qt::Key_P, false, false, false, A::Post, cmd::EffectPlay, 0, 0},
        {Qt::Key_D, false, false, false, A::Post, cmd::EffectCanvasSize, 0, 0},
        {Qt::Key_E, false, false, false, A::Post, 32839, 0, 0},
        {Qt::Key_L, false, false, true, A::Post, 32856, 0, 0},
        {Qt::Key_O, false, false, false, A::Post, cmd::EffectExportPlayer, 0, 0},
        {Qt::Key_S, false, false, false, A::Post, cmd::EffectAddVideo, 0, 0},
        {Qt::Key_Escape, false, false, false, A::Post, cmd::ViewFrames, 0, 0},
        {Qt::Key_F1, false, false, false, A::Post, cmd::Help, 0, 0},
        {Qt::Key_Space, false, false, false, A::Post, cmd::EffectStop, 0, 0},
        {Qt::Key_Home, false, false, false, A::Post, cmd::EffectCenterCanvas, 0, 0},
        {Qt::Key_Minus, true, false, false, A::ZoomOutInPlace, 0, 0, 0},
        {Qt::Key_Minus, false, false, false, A::ZoomOutCursor, 0, 0, 0},
        {Qt::Key_Underscore, false, true, false, A::ZoomOutCursor, 0, 0, 0},
        {Qt::Key_Underscore, true, true, false, A::ZoomOutInPlace, 0, 0, 0},
        {Qt::Key_Plus, false, false, false, A::ZoomInCursor, 0, 0, 0},
        {Qt::Key_Equal, false, false, false, A::ZoomInCursor, 0, 0, 0},
        {Qt::Key_Left, false, false, false, A::Move, 0, -0.5f, 0},
        {Qt::Key_Down, false, true, false, A::Move, 0, 0, 5},
        {Qt::Key_Up, true, false, false, A::Resize, 0, 0, -0.5f},
        {Qt::Key_Right, true, true, false, A::Resize, 0, 0.5f, 0},
        {Qt::Key_Left, false, false, true, A::ScrollGrid, 0, 0, 0},
        {Qt::Key_Down, true, true, true, A::ScrollGrid, 0, 0, 0},
        {Qt::Key_B, false, false, false, A::None, 0, 0, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << t.key << " ctrl " << t.ctrl << " shift " << t.shift
                                        << " grid " << t.grid);
        const canvas::KeyHit hit = canvas::LookupEffectKey(t.key, t.ctrl, t.shift, t.grid);
        EXPECT_EQ(hit.action, t.action);
        EXPECT_EQ(hit.id, t.id);
        // Exact comparison is fine here, as 0.5 and 5 have exact float values.
        EXPECT_EQ(hit.dx, t.dx);
        EXPECT_EQ(hit.dy, t.dy);
    }
    // The arrow number is checked apart from the table, whose rows have no field for it.
    EXPECT_EQ(canvas::LookupEffectKey(Qt::Key_Down, false, false, true).arrow, 3);
}
