// The editor's own texts: messages, labels, captions, format strings and name lists that the code
// shows itself, in simplified Chinese, traditional Chinese or English; among them every text of
// the side panel (Design and Color tabs) and of the frame bar. Dialog layouts, menus and
// toolbars come from the language resources instead.
//
// Every entry is a named public member of CLangTexts. The one instance, g_langTexts, is filled by
// Load() once at start, before any window exists, and is read-only afterwards, so readers take no
// lock. A change of language takes effect at the next start.
//
// Format members hold "%d" and "%s" placeholders; fill them with gcFormat(), never with a printf
// style function, so that a translation with a wrong placeholder cannot misbehave.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class CLangTexts
{
public:
    // Languages as the application numbers them; every value other than these two is English.
    static constexpr std::uint8_t kSimplifiedChinese = 1;
    static constexpr std::uint8_t kTraditionalChinese = 2;

    // The style table: eight style lists, each with a fixed number of slots. Only the leading
    // slots hold names; the first empty slot ends a list.
    static constexpr std::size_t kStyleCount = 8;
    static constexpr std::array<std::size_t, kStyleCount> kStyleSlots{11, 7, 3, 7, 5, 8, 3, 5};

    // Every text empty, every list empty, every style slot present and empty.
    CLangTexts();

    // Replaces the whole table with the texts of the given language: 1 simplified Chinese,
    // 2 traditional Chinese, any other value English. Calling it again starts from scratch.
    void Load(std::uint8_t language);

    // The style names the Design tab lists for a category (0 to 12); empty for any other value.
    QStringList styleNamesForCategory(int category) const;

    bool operator==(const CLangTexts&) const = default;

    QString m_msgPortFull;
    QString m_titleModifyController;
    QString m_msgReturnToMood;
    QString m_msgDragPoints;
    QString m_msgChangePortType;
    QString m_lblSubControl;
    QString m_lblStandAlone;
    QString m_lblPort;
    QString m_msgNoControlType;
    QString m_msgDxfRadius;
    QString m_lblMiddle;
    QString m_lblTop;
    QString m_lblBottom;
    QString m_lblEast;
    QString m_lblWest;
    QStringList m_blockShapes;
    QStringList m_areaLineModes;
    QString m_msgNoFileToEdit;
    QString m_titleSetSize;
    QString m_msgPixelCountRange;
    QString m_msgModuleSameAs;
    QString m_msgModuleExists;
    QString m_lblTileHorizontal;
    QString m_titleCapture;
    QString m_lblText;
    QString m_lblWidth;
    QString m_lblHeight;
    QString m_lblCustom;
    QString m_lblImportGrid;
    QString m_fontName;
    QString m_fmtShapeName;
    QString m_toolSelect;
    QString m_toolLine;
    QString m_toolEllipse;
    QString m_toolRectangle;
    QString m_toolRoundRect;
    QString m_toolPicture;
    QString m_toolText;
    QString m_toolBezier;
    QString m_toolLines;
    QString m_toolPolygon;
    QString m_toolPolyStar;
    QString m_toolFilledRect;
    QString m_fmtLayerName;
    QString m_lblMakeFrameNum;
    QString m_lblFilterNumber;
    QString m_lblBlockNumber;
    QStringList m_directions;
    QString m_lblEnterContent;
    std::array<QString, 2> m_orientations;
    std::array<QString, 3> m_portOperations;
    QStringList m_transitions;
    QString m_lblYes;
    QString m_lblNo;
    QStringList m_portColumns;
    QString m_lblCount;
    QString m_lblSinglePixel;
    QStringList m_categories;
    std::array<std::vector<QString>, kStyleCount> m_styleNames;
    std::array<QString, 5> m_panelTabs;
    QString m_msgSaveChanges;
    QString m_msgDeletePoints;
    QString m_msgPasteSizeDiffers;
    QString m_msgParamError;
    QString m_msgEnterModelName;
    QString m_fmtFrameOfTotal;
    QString m_msgKeepCaptureSize;
    QString m_msgOutputDone;
    QString m_msgUnsupportedFile;
    QString m_fmtFrames;
    QString m_fmtBlock;
    QString m_fmtSize;
    QString m_fmtPortPixel;
    QString m_fmtPinError;
    QString m_msgSaveSuccess;
    QString m_msgDeleteSuccess;
    QString m_msgSkinRestart;
    QString m_msgNoPictureOrText;
    QString m_msgMemoryFull;
    // The side panel, the frame bar and the Design and Color panels.
    QString m_lblLayoutView;
    QString m_lblFrame;
    QString m_lblFramesPerSecond;
    QString m_lblFrameSet;
    QString m_fmtFrameSet;
    QString m_lblStep;
    QString m_lblWrap;
    QString m_lblDirection;
    QString m_tipNotBuilt;
    QString m_lblNoColours;
    QString m_lblColours;
    QString m_lblClear;
    QString m_tipClear;
    QString m_lblDelete;
    QString m_tipDelete;
    QString m_lblStepSize;
    QString m_lblStepCount;
    QString m_lblGreyAsW;
    QString m_tipGreyAsW;
    QString m_lblYellowAsY;
    QString m_tipYellowAsY;
    QString m_lblColour;
    QString m_tipColour;
    QString m_lblBackground;
    QString m_tipBackground;
    QString m_lblLibrary;
    QString m_tipDefaultWheel;
    QString m_lblLibrarySave;
    QString m_lblLibraryDelete;
    QString m_lblDrawingTools;
    QString m_toolPencil;
    QString m_toolFill;
    QString m_lblPenWidth;
    QString m_lblFilled;
    // Help and version check.
    QString m_msgNoHelpFile;
    QString m_msgNoUpdateCheck;
};

extern CLangTexts g_langTexts;

// ---- formatting of the format members ----

// Integer types gcFormat accepts for "%d", std::uint8_t included; bool and the character types
// are not numbers.
template <typename T>
concept GcFormatInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>
                          && !std::same_as<T, char8_t> && !std::same_as<T, char16_t>
                          && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

// One argument of gcFormat: an integer for "%d" or a text for "%s".
class GcFormatArg
{
public:
    enum class Kind { Integer, Text };

    template <GcFormatInteger T>
    GcFormatArg(T value) : m_kind(Kind::Integer), m_text(QString::number(value))
    {
    }
    GcFormatArg(const QString& text) : m_kind(Kind::Text), m_text(text) {}
    GcFormatArg(QStringView text) : m_kind(Kind::Text), m_text(text.toString()) {}
    // UTF-8 text; a null pointer gives an empty text.
    GcFormatArg(const char* utf8) : m_kind(Kind::Text), m_text(QString::fromUtf8(utf8)) {}

    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

// Fills the placeholders of fmt in the order in which they stand: "%d" takes an integer, "%s" a
// text, "%%" gives "%". A placeholder without an argument, or whose argument is of the other
// kind, stays in the result as it is (the mismatched argument is used up all the same); arguments
// beyond the last placeholder are ignored. Any other '%' is copied unchanged.
//   gcFormat(g_langTexts.m_fmtFrames, {42})
QString gcFormat(const QString& fmt, std::initializer_list<GcFormatArg> args);

//   gcFormat(g_langTexts.m_fmtBlock, left, top, right, bottom)
template <typename... Args>
QString gcFormat(const QString& fmt, const Args&... args)
{
    return gcFormat(fmt, std::initializer_list<GcFormatArg>{GcFormatArg(args)...});
}
