#pragma once
// Picture and text sequences, apart from any window: a list of pages (pictures, pages of
// text files) that come in one after another through a picture transition, and a typed text
// made into a picture that scrolls through the area.
//
// Both write their frames through the generator protocol (GeneratorProtocol.h): one undo step
// for the frames actually made, NextFrame per frame, mini mode, and in W/Y mode the 5-channel
// frame of each pass from the same rendered picture (so the twin has the same transition and
// no step of its own). The colour sequence's read position moves on by one per run.
//
// Pages: item 0 is a slide show (each page replaces the one before through the transition);
// item 1 brings each page in over the background and takes it out again. Each transition is
// N frames long (held to 1 .. W + H); frames get the rendered picture inside the area and,
// with a recolouring direction d > 0, the colour sequence laid over it
// (FillRectWithSequence direction d - 1, key the background colour) from the read position
// on, one entry further per frame.
//
// Text files: read whole (at most kMaxTextBytes; UTF-8 when valid, else the language's code
// page), laid out in pages of the area in the font face given, at least 16 pixels high,
// centred; a font too tall for a single line ends the file's pages.
#include "core/model/LogFont.h"
#include "core/model/GeneratorProtocol.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace pictext {

constexpr qint64 kMaxTextBytes = 16 << 20;
// Characters of a vertical text picture.
constexpr int kMaxVerticalChars = 300;

// N held to 1 .. w + h.
int ClampSteps(int n, int w, int h);

// Bytes of a text file as text: UTF-8 when they are valid UTF-8 (a byte-order mark dropped),
// otherwise the file code page of the language (CodePage.h). Line ends become line breaks.
QString DecodeText(const QByteArray& bytes);
// The pages of a text in an area of w x h: each the characters that fit, in order.
std::vector<QString> PaginateText(const QString& text, const QFont& font, int w, int h);
// A page drawn over the background (B, G, R), centred both ways.
QImage RenderTextPage(const QString& page, const QFont& font, QColor colour, const std::uint8_t* bgr, int w, int h);
// The font of text files: the face of the font description, max(16, its pixel height), regular.
QFont TextFileFont(const LogFont& lf);

// Whether a path names a text file (it ends in "txt", any case).
bool IsTextFile(const QString& path);

struct PageList {
    std::vector<QImage> pages;
    // Pictures that could not be read (the page before was repeated for them).
    QStringList unreadable;
    // Files that made no page at all, each with the reason (a text file that cannot be read,
    // is empty or larger than kMaxTextBytes, or whose lines do not fit the area).
    struct Skipped {
        QString path;
        QString reason;
    };
    std::vector<Skipped> skipped;
};
// The pages of the files, in order, each w x h: text files paginated in the text font and
// colour; pictures drawn stretched over the page before (transparent parts show it; the first
// over transparent black).
PageList BuildPages(const QStringList& files, int w, int h, const QFont& textFont, QColor textColour,
                    const std::uint8_t* bgr);

struct SequenceParams {
    // 0 slide show, 1 in and out; any other value does nothing.
    int item = 0;
    // 0 Random (1 + rand mod 54 after seeding with the time), else the transition.
    int transition = 0;
    int steps = 0;
    // 0 no recolouring; d: FillRectWithSequence direction d - 1.
    int recolour = 0;
};

// The pages into frames. Returns the 24-bit frames made. The transition used is written to
// *usedTransition when given.
int GeneratePageFrames(IGeneratorHost& host, IColorCursor& colors, const std::vector<QImage>& pages,
                       const SequenceParams& p, const GeneratorFlags& flags, int* usedTransition = nullptr);

// The typed text as a picture: horizontal (orientation 0) one line of the text's width and the
// area's height, vertically centred; vertical (1) one column of at most 300 characters, each
// in a cell of the extent of U+4E00, centred. Background B, G, R; null for an empty text.
QImage MakeTextPicture(const QString& text, const QFont& font, QColor colour, const std::uint8_t* bgr, int orientation,
                       int areaHeight);

// The text picture scrolled through the area, one pixel per frame: orientation 0 columns (item
// 0 to the left, 1 to the right), 1 rows (item 0 up, 1 down); W + w (or H + h) frames, the
// last ones bringing in the background. Returns the 24-bit frames made.
int GenerateTextFrames(IGeneratorHost& host, IColorCursor& colors, const QImage& text, int orientation, int item,
                       int recolour, const GeneratorFlags& flags);

} // namespace pictext
