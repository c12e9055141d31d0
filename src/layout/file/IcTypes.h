#pragma once
// LED driver IC types: the hand-written list "CtrlType.ini" in the program folder, one type a
// line: name,id,class (class 1..4). A port stores the id (CCtrlData::m_portIcId) and the
// position of the type in the class-filtered list when it was applied (m_portIcType).
//
// No widgets here: the light-setting dialog lists and looks up through IcTypeList.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class CCtrlData;

struct CtrlType {
    static constexpr int kMaxNameChars = 127; // longer names are cut
    QString name;
    std::uint32_t id = 0;
    std::uint32_t cls = 0; // 1..4; other values belong to no class button
};

constexpr char kCtrlTypeFileName[] = "CtrlType.ini";
// Larger files are not read (the list stays empty).
constexpr std::uint64_t kMaxCtrlTypeFileBytes = 1024 * 1024;
// At most this many types are taken from the file.
constexpr std::size_t kMaxCtrlTypes = 4096;

// Parses the file's text (single-byte text in the file code page; a UTF-8 byte-order mark is
// skipped): each line trimmed, empty lines skipped, fields 1, 2 and 3 (GetField with ',') as
// name, id and class, numbers by FieldInt.
std::vector<CtrlType> ParseCtrlTypes(const QByteArray& text);
// Reads and parses the file (read-only). Missing, unreadable or oversized: false, out empty.
bool LoadCtrlTypeFile(const QString& path, std::vector<CtrlType>& out);
// The file the program reads: user copy first, then the program folder.
QString CtrlTypeFilePath();

// The IC-type list of one light-setting dialog, in file order.
class IcTypeList {
public:
    IcTypeList() = default;
    explicit IcTypeList(std::vector<CtrlType> types) : m_types(std::move(types)) {}

    const std::vector<CtrlType>& types() const { return m_types; }
    bool empty() const { return m_types.empty(); }

    // The class of the first type with this id; 0 when none has it.
    int ClassOfIcId(std::uint32_t id) const;
    // Indices (into types()) of the types whose class is cls, in list order.
    std::vector<int> Filtered(int cls) const;
    // Position to select in the list filtered by ClassOfIcId(id) for that id: among the
    // positions holding the id, the one equal to preferred (the first controller's
    // m_portIcType[0]) when there is one, else the first; -1 when there is none.
    int FindIcTypeIndex(std::uint32_t id, int preferred) const;
    // The id at a position of the list filtered by the checked class button cls (0: none is
    // checked, the whole list); 0 beyond the list's end.
    std::uint8_t IcIdAt(int position, int cls) const;
    // The name shown for an id in the port list: the last type with that id ("" if none).
    QString NameOfIcId(std::uint32_t id) const;

private:
    std::vector<CtrlType> m_types;
};
