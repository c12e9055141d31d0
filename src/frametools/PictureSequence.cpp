/*
 * Turns picture files, text files or a typed text into frames. BuildPages makes area-sized images
 * from the files, and GeneratePageFrames plays them through a CStunt transition; MakeTextPicture
 * draws the typed text as one image, and GenerateTextFrames scrolls it. Both generators give
 * GeneratorRun a 24-bit painter and, when flags.wy is set, a 5-channel one, while HeldCursor keeps
 * the colour position still until endRun. Their painters build on what the pass before left
 * behind, so passes must run in ascending order from 0.
 */
#include "frametools/PictureSequence.h"

#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "frametools/FrameImageBridge.h"
#include "frametools/Stunt.h"
#include "core/model/ShiftPainters.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "platform/PictureRead.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFontMetrics>
#include <QObject>
#include <QPainter>
#include <QStringDecoder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pictext {

namespace {

// The colour sequence with its read position held still during a run: the sequences move
// on by one per run, not per frame.
class HeldCursor final : public IColorCursor {
public:
    explicit HeldCursor(IColorCursor& inner) : m_inner(inner) {}
    std::span<const ColorSeqEntry> Entries() const override { return m_inner.Entries(); }
    int ReadPos() const override { return m_inner.ReadPos(); }
    void SetReadPos(int) override {}

private:
    IColorCursor& m_inner;
};

// Called on the real cursor, not on HeldCursor, whose SetReadPos drops what it is given. It comes
// after Run returns, so the early exits of the generators leave the read position where it was.
void endRun(IColorCursor& colors, int start)
{
    colors.SetReadPos(NextReadPos(start, static_cast<int>(colors.Entries().size())));
}

// The read position a run starts from, inside the sequence.
int startPos(const IColorCursor& colors)
{
    const int n = static_cast<int>(colors.Entries().size());
    const int pos = colors.ReadPos();
    // A position outside the sequence falls back to 0, and so does any position when the sequence
    // is empty; callers must therefore check the entry count before using the result as an index.
    return pos >= 0 && pos < n ? pos : 0;
}

// Picture row top of the area (stored rows t .. b - 1 of a frame of height h).
int areaTop(const paint::Rect& r, int frameHeight) { return frameHeight - r.b; }

// Shared by pagination and drawing through layoutFit, so a page breaks into lines the same way
// when it is measured and when it is drawn. Words longer than the line may be split, which keeps a
// long word from running out of the area.
QTextOption pageOption()
{
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    o.setAlignment(Qt::AlignHCenter);
    return o;
}

// Lays out text in lines of width w while they fit into h; returns the characters fitted
// and the height used.
int layoutFit(QTextLayout& layout, int w, int h, double* used)
{
    layout.setTextOption(pageOption());
    layout.beginLayout();
    double y = 0;
    int fitted = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(w);
        if (y + line.height() > h) {
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        fitted = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (used)
        *used = y;
    return fitted;
}

} // namespace

int ClampSteps(int n, int w, int h)
{
    // The sum is formed in 64 bits so that it cannot overflow int. For a 64 x 32 area the limit is
    // 96: 200 becomes 96, and 0 or a negative number becomes 1. The ceiling of 32767 lets the
    // result fit the 16-bit m_steps of CStunt.
    const long long most = std::max<long long>(1, static_cast<long long>(w) + h);
    return static_cast<int>(std::clamp<long long>(n, 1, std::min<long long>(most, 32767)));
}

QString DecodeText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error, so such a file
    // is decoded again by code page instead of passing as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = gc::fromAnsi(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Pairs go first: if single carriage returns were replaced before them, "a\r\nb" would get two
    // breaks instead of one. QTextLayout breaks a line at LineSeparator but not at a plain
    // newline, hence the last replacement.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

std::vector<QString> PaginateText(const QString& text, const QFont& font, int w, int h)
{
    std::vector<QString> pages;
    if (w < 1 || h < 1)
        return pages;
    const QFontMetrics fm(font);
    // A page holds at most this many characters (one-pixel characters on every line), so
    // each layout takes a part of the rest twice that size, never the whole text.
    const long long lines = h / std::max(fm.lineSpacing(), 1) + 1;
    // For w = 64, h = 32 and a line spacing of 16, lines is 3 and the chunk 2 * 65 * 3 + 64 = 454
    // characters. The cap of 1 << 24 keeps the value inside int for huge areas.
    const int chunk = static_cast<int>(std::min<long long>(2 * (static_cast<long long>(w) + 1) * lines + 64, 1 << 24));
    qsizetype p = 0;
    while (p < text.size()) {
        QTextLayout layout(text.mid(p, chunk), font);
        const int fitted = layoutFit(layout, w, h, nullptr);
        if (fitted <= 0)
            break; // not a single character fits: no more pages
        pages.push_back(text.mid(p, fitted));
        // The next page starts right after the last line that fitted. Because fitted is above 0
        // here, p grows on each round and the loop ends.
        p += fitted;
    }
    return pages;
}

QImage RenderTextPage(const QString& page, const QFont& font, QColor colour, const std::uint8_t* bgr, int w, int h)
{
    QImage img(std::max(w, 0), std::max(h, 0), frameimg::kFormat);
    if (img.isNull())
        return img;
    frameimg::FillBgr(img, bgr);
    QTextLayout layout(page, font);
    double used = 0;
    layoutFit(layout, w, h, &used);
    QPainter p(&img);
    p.setPen(colour);
    // layoutFit has centred the lines horizontally; the height it used gives the vertical offset.
    // With h = 32 and used = 19 the text starts at floor(6.5) = 6, a whole pixel.
    layout.draw(&p, QPointF(0, std::floor((h - used) / 2)));
    return img;
}

QFont TextFileFont(const LogFont& lf)
{
    QFont f(lf.FaceName());
    f.setPixelSize(std::max(16, std::abs(lf.height)));
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    return f;
}

bool IsTextFile(const QString& path) { return path.right(3).compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0; }

PageList BuildPages(const QStringList& files, int w, int h, const QFont& textFont, QColor textColour,
                    const std::uint8_t* bgr)
{
    PageList out;
    if (w < 1 || h < 1)
        return out;
    QImage work(w, h, frameimg::kFormat);
    // work carries the last page from file to file: a picture is drawn over whatever it holds,
    // which may be the last page of a text file. Clearing it here settles what the first picture
    // lies on.
    work.fill(0);
    for (const QString& path : files) {
        if (IsTextFile(path)) {
            const auto skip = [&](const QString& reason) { out.skipped.push_back({path, reason}); };
            if (const QString why = gc::readFailureReason(path, std::uint64_t(kMaxTextBytes)); !why.isEmpty()) {
                skip(why);
                continue;
            }
            QFile f;
            // Size and access are tested again on the opened file, since it may have changed after
            // the check above; the read below is bounded by the same limit.
            if (!gc::openRegularFile(f, path) || f.size() > kMaxTextBytes) {
                skip(gc::readFailureReason(path, std::uint64_t(kMaxTextBytes)));
                continue;
            }
            const QByteArray bytes = f.read(kMaxTextBytes);
            if (bytes.isEmpty()) {
                skip(QObject::tr("The text file is empty."));
                continue;
            }
            const std::vector<QString> pages = PaginateText(DecodeText(bytes), textFont, w, h);
            if (pages.empty()) {
                skip(QObject::tr("Not one line of it fits the area of %1 x %2 pixels (the text is %3 pixels high). "
                                 "Choose a smaller font or a larger area.")
                         .arg(w)
                         .arg(h)
                         .arg(QFontMetrics(textFont).height()));
                continue;
            }
            for (const QString& page : pages) {
                work = RenderTextPage(page, textFont, textColour, bgr, w, h);
                out.pages.push_back(work.copy());
            }
            continue;
        }
        const QImage picture = gc::readPicture(path, true).image;
        if (picture.isNull()) {
            out.unreadable.push_back(path);
        } else {
            QPainter p(&work);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(QRect(0, 0, w, h), picture);
        }
        // Reached for unreadable pictures too, so they keep their place in the sequence with a
        // copy of the page before. Skipped text files, by contrast, add no page.
        out.pages.push_back(work.copy());
    }
    return out;
}

int GeneratePageFrames(IGeneratorHost& host, IColorCursor& colors, const std::vector<QImage>& pages,
                       const SequenceParams& prm, const GeneratorFlags& flags, int* usedTransition)
{
    if (prm.item < 0 || prm.item > 1 || pages.empty())
        return 0;
    HeldCursor held(colors);
    GeneratorRun run(host, held, flags);
    if (!run.Ready())
        return 0;
    const paint::Rect area = run.Region();
    const int W = area.Width(), H = area.Height();
    // CStunt takes its size as 16-bit numbers, so a larger area would be cut down by the casts
    // below.
    if (W > 65535 || H > 65535)
        return 0;
    const int n = ClampSteps(prm.steps, W, H);
    const int passes = prm.item + 1;
    // Three pages with n = 20 make 60 frames as a slide show and 120 when brought in and out. The
    // product is formed in 64 bits and capped before it becomes an int.
    const long long total = static_cast<long long>(n) * passes * static_cast<long long>(pages.size());
    const int count = static_cast<int>(std::min<long long>(total, 1 << 30));

    CStunt stunt(static_cast<std::uint16_t>(W), static_cast<std::uint16_t>(H));
    // Chosen once, before the run, so a random transition is the same for each page.
    stunt.m_transition = prm.transition < 1 ? CStunt::RandomTransition() : prm.transition;
    stunt.m_steps = static_cast<std::int16_t>(n);
    if (usedTransition)
        *usedTransition = stunt.m_transition;

    const std::uint8_t* bg = theApp.m_bgColor.data();
    QImage background(W, H, frameimg::kFormat);
    frameimg::FillBgr(background, bg);
    QImage target = background.copy();
    const int start = startPos(colors);
    const int seqCount = static_cast<int>(colors.Entries().size());
    const bool recolour = prm.recolour > 0 && seqCount > 0;
    int entry = start;     // the entry of the next frame's recolouring
    int entryUsed = start; // the entry of the frame just painted (its 5-channel frame too)
    const int frameH = run.Height();
    const int top = areaTop(area, frameH);

    const GeneratorRun::Paint24 paint24 = [&](CFrameData& frame, const CFrameData&, const PassInfo& info) {
        // The pass number alone tells where the run stands. With n = 20 and two passes per page, i
        // = 47 gives page 47 / 40 = 1, pass (47 / 20) % 2 = 0 and step 47 % 20 + 1 = 8: the second
        // page, coming in, at its eighth step.
        const int i = info.pass;
        const int page = i / (n * passes);
        const int pass = (i / n) % passes;
        const int s = i % n + 1;
        // The images and the direction are set at the first step of a transition only; the later
        // steps rely on them, and target is kept from one step to the next.
        if (s == 1) {
            stunt.SetImages(&pages[std::size_t(page)], &background);
            stunt.m_aComesIn = pass == 0 ? 1 : 0;
        }
        stunt.RenderStep(target, static_cast<std::uint16_t>(s));
        frameimg::ImageToFrame(target, frame, area.l, top);
        entryUsed = entry;
        if (recolour) {
            frame.FillRectWithSequence(area.l, area.t, area.r, area.b, bg, entryUsed, prm.recolour - 1);
            entry = NextReadPos(entry, seqCount);
        }
    };
    const GeneratorRun::PaintWY paintWY = [&](CFrameDataWY& frame, const CFrameDataWY&, const PassInfo&) {
        // Takes target and entryUsed as paint24 left them, so it must run after paint24 of the
        // same pass and before the next one. It must not render a step itself, or the transition
        // would move on twice.
        frameimg::ImageToFrameWY(target, frame, frameimg::WYRule::GreyToW, area.l, top);
        if (recolour)
            frame.FillRectWithSequenceWY(area.l, area.t, area.r, area.b, theApp.m_bgColorWY.data(), entryUsed,
                                         prm.recolour - 1);
    };
    const int made = run.Run(count, 0, paint24, flags.wy ? &paintWY : nullptr);
    endRun(colors, start);
    return made;
}

QImage MakeTextPicture(const QString& text, const QFont& font, QColor colour, const std::uint8_t* bgr, int orientation,
                       int areaHeight)
{
    if (text.isEmpty())
        return {};
    const QFontMetrics fm(font);
    QString line = text;
    line.replace(u'\n', u' ');
    line.replace(u'\r', u' ');
    // Taken from the text as typed, not from line: in a vertical picture a line break counts as a
    // character and takes a cell. Five characters in cells of 16 x 16 give a picture of 16 x 80.
    const QString chars = text.left(kMaxVerticalChars);
    // Horizontal: the line's width by the area's height; vertical: one cell of the extent of
    // the character U+4E00 per character.
    const int cw = std::max(fm.horizontalAdvance(QString(QChar(0x4E00))), 1);
    const int ch = std::max(fm.height(), 1);
    const QSize size = orientation == 0 ? QSize(std::max(fm.horizontalAdvance(line), 1), std::max(areaHeight, 1))
                                        : QSize(cw, ch * static_cast<int>(chars.size()));
    QImage img(size, frameimg::kFormat);
    if (img.isNull())
        return img;
    frameimg::FillBgr(img, bgr);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(colour);
    if (orientation == 0)
        p.drawText(img.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
    else
        for (int k = 0; k < chars.size(); ++k)
            p.drawText(QRect(0, k * ch, cw, ch), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, chars.mid(k, 1));
    return img;
}

namespace {

// The pixel a text picture gives a frame of P bytes: B, G, R for 24-bit frames, the text rule
// for 5-channel frames.
template <int P>
paint::Pixel<P> textPixel(std::uint32_t argb);
template <>
paint::Pixel<3> textPixel<3>(std::uint32_t argb)
{
    return {std::uint8_t(argb), std::uint8_t(argb >> 8), std::uint8_t(argb >> 16)};
}
template <>
paint::Pixel<5> textPixel<5>(std::uint32_t argb)
{
    paint::Pixel<5> px{};
    frameimg::ApplyWYRule(frameimg::WYRule::Text, argb, px.data());
    return px;
}

template <int P>
void putPixel(paint::Plane<P> dst, int x, int y, const paint::Pixel<P>& v)
{
    // Drops points outside the plane and does nothing without a body, so scrollStep need not clip
    // the column or row it writes.
    if (dst.body && dst.Contains(x, y))
        std::copy(v.begin(), v.end(), dst.At(x, y));
}

// One frame of the scroll: the shift, then the entering column or row from the text picture
// (or the background once the text has passed).
template <int P>
void scrollStep(paint::Plane<P> dst, paint::ConstPlane<P> src, const paint::Rect& r, const QImage& text, int orientation,
                int item, int k, const paint::Pixel<P>& bg)
{
    const int w = text.width(), h = text.height();
    const int W = r.Width(), H = r.Height();
    auto textAt = [&](int x, int y) -> paint::Pixel<P> {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return bg;
        // Reads a row as 32-bit pixels, which is why GenerateTextFrames converts the picture to
        // kFormat first.
        return textPixel<P>(reinterpret_cast<const std::uint32_t*>(text.constScanLine(y))[x]);
    };
    if (orientation == 0) {
        if (item == 0)
            paint::ShiftLeftT<P>(dst, src, r, false, 1, bg);
        else
            paint::ShiftRightT<P>(dst, src, r, false, 1, bg);
        // Moving left, the text enters at the right edge with its column 0 first; moving right, it
        // enters at the left edge with its last column first. For w = 100, pass 0 takes column 0
        // or column 99.
        const int column = item == 0 ? k : w - 1 - k;
        const int x = item == 0 ? r.r - 1 : r.l;
        const bool inText = k < w;
        // Area row j from the top is stored row r.b - 1 - j; rows past the picture get the
        // background.
        for (int j = 0; j < H; ++j)
            putPixel<P>(dst, x, r.b - 1 - j, inText ? textAt(column, j) : bg);
    } else {
        if (item == 0)
            paint::ShiftUpT<P>(dst, src, r, false, 1, bg);
        else
            paint::ShiftDownT<P>(dst, src, r, false, 1, bg);
        const int row = item == 0 ? k : h - 1 - k;
        // Stored rows count from the bottom, so r.t is the lowest row of the area and r.b - 1 the
        // highest. Text moving up enters at the bottom, top row first; text moving down enters at
        // the top, bottom row first.
        const int y = item == 0 ? r.t : r.b - 1;
        const bool inText = k < h;
        // Centres the column of text. W = 64 and w = 16 give 24 background columns on the left; a
        // picture wider than the area gives a negative offset and loses columns on both sides.
        const int offset = (W - w) / 2;
        for (int x = 0; x < W; ++x)
            putPixel<P>(dst, r.l + x, y, inText ? textAt(x - offset, row) : bg);
    }
}

} // namespace

int GenerateTextFrames(IGeneratorHost& host, IColorCursor& colors, const QImage& textPicture, int orientation, int item,
                       int recolour, const GeneratorFlags& flags)
{
    if (textPicture.isNull() || item < 0 || item > 1 || orientation < 0 || orientation > 1)
        return 0;
    HeldCursor held(colors);
    GeneratorRun run(host, held, flags);
    if (!run.Ready())
        return 0;
    const QImage text = textPicture.convertToFormat(frameimg::kFormat);
    const paint::Rect area = run.Region();
    // An area 64 wide and a text 100 wide take 164 frames: passes 0 to 99 bring in the text, and
    // passes 100 to 163 push its last column out.
    const long long total = orientation == 0 ? static_cast<long long>(area.Width()) + text.width()
                                             : static_cast<long long>(area.Height()) + text.height();
    const int count = static_cast<int>(std::min<long long>(total, 1 << 30));
    const int start = startPos(colors);
    const int seqCount = static_cast<int>(colors.Entries().size());
    // Also keeps the painters from taking the pass number modulo 0 when the sequence is empty.
    const bool doRecolour = recolour > 0 && seqCount > 0;
    const std::uint8_t* bg = theApp.m_bgColor.data();
    const std::uint8_t* bgWY = theApp.m_bgColorWY.data();
    const paint::Pixel<3> bg3{bg[0], bg[1], bg[2]};
    const paint::Pixel<5> bg5{bgWY[0], bgWY[1], bgWY[2], bgWY[3], bgWY[4]};

    const GeneratorRun::Paint24 paint24 = [&](CFrameData& frame, const CFrameData& previous, const PassInfo& info) {
        scrollStep<3>(paint::PlaneOf(frame), paint::PlaneOf(previous), area, text, orientation, item, info.pass, bg3);
        // The entry follows from the pass number, so the 24-bit and the 5-channel frame of a pass
        // agree without shared state: with 5 entries, pass 7 uses entry 2 in both.
        if (doRecolour)
            frame.FillRectWithSequence(area.l, area.t, area.r, area.b, bg, info.pass % seqCount, recolour - 1);
    };
    const GeneratorRun::PaintWY paintWY = [&](CFrameDataWY& frame, const CFrameDataWY& previous, const PassInfo& info) {
        scrollStep<5>(paint::PlaneOf(frame), paint::PlaneOf(previous), area, text, orientation, item, info.pass, bg5);
        if (doRecolour)
            frame.FillRectWithSequenceWY(area.l, area.t, area.r, area.b, bgWY, info.pass % seqCount, recolour - 1);
    };
    const int made = run.Run(count, 0, paint24, flags.wy ? &paintWY : nullptr);
    endRun(colors, start);
    return made;
}

} // namespace pictext
