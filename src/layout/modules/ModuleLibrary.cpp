/*
 * Keeps a list of display modules whose entry 0 is the built-in single pixel, and moves the other
 * entries to and from a library file. Reading turns bytes into modules and these into a list
 * behind the pixel; writing starts at entry 1. Saving a module takes two steps: FindSaveMatch
 * compares it with the list, then ApplySave acts on that match and the caller's yes or no. The
 * match carries a plain index, so the list must not change between the two.
 */
#include "layout/modules/ModuleLibrary.h"

#include "platform/AppPaths.h"
#include "platform/ByteStream.h"

#include <QFileInfo>
#include <QObject>

#include <algorithm>

namespace modules {

CDisplayModule SinglePixelModule()
{
    CDisplayModule m;
    m.m_width = 1;
    m.m_height = 1;
    m.m_count = 1;
    m.m_cells = {0};
    return m;
}

QString ModuleName(const CDisplayModule& m)
{
    // A name that fills the whole array needs no terminator here.
    const auto end = std::find(m.m_name.begin(), m.m_name.end(), u'\0');
    return QString::fromUtf16(m.m_name.data(), end - m.m_name.begin());
}

QString CutModuleName(const QString& name)
{
    return name.left(kMaxNameChars);
}

void SetModuleName(CDisplayModule& m, const QString& name)
{
    m.m_name.fill(u'\0');
    // The loop below has no bounds check of its own and relies on this cut.
    const QString cut = CutModuleName(name);
    for (qsizetype i = 0; i < cut.size(); ++i)
        m.m_name[std::size_t(i)] = cut[i].unicode();
}

CDisplayModule MakeModule(const QString& name, std::uint16_t width, std::uint16_t height,
                          std::vector<std::uint32_t> cells)
{
    CDisplayModule m;
    SetModuleName(m, name);
    m.m_width = width;
    m.m_height = height;
    // m_count has 16 bits. Without the cut, 70000 cells would be stored with a count of 4464, and
    // count and cells would disagree.
    cells.resize(std::min<std::size_t>(cells.size(), 0xFFFF));
    m.m_count = std::uint16_t(cells.size());
    m.m_cells = std::move(cells);
    return m;
}

bool SameShape(const CDisplayModule& a, const CDisplayModule& b)
{
    // The name takes no part: equal cells under two names are one shape.
    return a.m_width == b.m_width && a.m_height == b.m_height && a.m_count == b.m_count && a.m_cells == b.m_cells;
}

// ---- the file ----

LibraryRead ParseModuleLibrary(const QByteArray& bytes)
{
    LibraryRead out;
    gc::ByteReader r(bytes);
    // The value of the leading byte is not checked.
    if (!r.skip(1))
        return out;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    while (!r.atEnd()) {
        const std::uint64_t at = r.pos();
        // The whole head must be present before the name scan, which indexes data directly.
        bool good = r.remaining() >= std::uint64_t(CDisplayModule::kHeadBytes);
        if (good) {
            // The name must end within its 16 units.
            good = false;
            for (int i = 0; i < CDisplayModule::kNameChars && !good; ++i)
                good = data[at + 2 * std::uint64_t(i)] == 0 && data[at + 2 * std::uint64_t(i) + 1] == 0;
        }
        CDisplayModule m;
        if (!good || !m.Load(r)) {
            // Modules read so far are kept, but reading ends, since the start of a next record is
            // not known. The offset counts from the start of the file, leading byte included.
            out.damaged = true;
            out.badOffset = at;
            break;
        }
        out.modules.push_back(std::move(m));
    }
    return out;
}

QByteArray ModuleLibraryBytes(const ModuleList& list)
{
    gc::ByteWriter w;
    // This is the byte that ParseModuleLibrary skips. The single pixel is not written, because
    // StartModuleList supplies it again.
    w.u8(0);
    for (std::size_t i = 1; i < list.size(); ++i)
        list[i]->Save(w);
    return w.take();
}

FileRead ReadModuleLibraryFile(const QString& path, LibraryRead& r)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return FileRead::Missing;
    QByteArray bytes;
    if (!gc::readWholeFile(path, bytes, kMaxLibraryBytes))
        return FileRead::Unreadable;
    // r changes only on this path. Read does not mean undamaged, so the caller has to look at
    // r.damaged too.
    r = ParseModuleLibrary(bytes);
    return FileRead::Read;
}

bool WriteModuleLibraryFile(const QString& path, const ModuleList& list, QString* errorText)
{
    return gc::writeFileAtomic(path, ModuleLibraryBytes(list), errorText);
}

bool CopyModuleLibraryFile(const QString& from, const QString& to, QString* errorText)
{
    // The bytes are copied without being parsed, so a damaged library is copied as it is.
    QByteArray bytes;
    if (!gc::readWholeFile(from, bytes, kMaxLibraryBytes)) {
        if (errorText)
            *errorText = QStringLiteral("cannot read %1").arg(from);
        return false;
    }
    return gc::writeFileAtomic(to, bytes, errorText);
}

QString ModuleLibraryReadPath()
{
    return gc::AppPaths::readPath(QString::fromLatin1(kModuleLibraryName));
}

QString ModuleLibraryWritePath()
{
    return gc::AppPaths::writePath(QString::fromLatin1(kModuleLibraryName));
}

// ---- the list ----

ModuleList StartModuleList()
{
    ModuleList list;
    list.push_back(std::make_unique<CDisplayModule>(SinglePixelModule()));
    return list;
}

ModuleList ModuleListOf(std::vector<CDisplayModule> read)
{
    // The first module read gets index 1.
    ModuleList list = StartModuleList();
    for (CDisplayModule& m : read)
        list.push_back(std::make_unique<CDisplayModule>(std::move(m)));
    return list;
}

bool IsEmptyModuleName(const QString& name)
{
    return name.trimmed().isEmpty();
}

QString EmptyModuleNameText()
{
    return QObject::tr("Please enter a name for the module.");
}

SaveMatch FindSaveMatch(const ModuleList& list, const CDisplayModule& module)
{
    const QString name = ModuleName(module);
    if (IsEmptyModuleName(name))
        return {SaveMatch::Kind::NoName, -1};
    if (SameShape(SinglePixelModule(), module))
        return {SaveMatch::Kind::BuiltIn, 0};
    // The first entry that matches in either way decides. If entry 1 has the same shape and entry
    // 3 the same name, the result is SameShape with index 1; within one entry the name goes first.
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (ModuleName(*list[i]) == name)
            return {SaveMatch::Kind::SameName, int(i)};
        if (SameShape(*list[i], module))
            return {SaveMatch::Kind::SameShape, int(i)};
    }
    return {};
}

SaveApplied ApplySave(ModuleList& list, const SaveMatch& match, CDisplayModule module, bool yes)
{
    SaveApplied done;
    // Protects the single pixel, whatever kind the match names.
    if (match.index == 0)
        return done;
    switch (match.kind) {
    case SaveMatch::Kind::NoName:
    case SaveMatch::Kind::BuiltIn: return done;
    case SaveMatch::Kind::None:
        // Appending replaces nothing, so yes is not consulted here.
        list.push_back(std::make_unique<CDisplayModule>(std::move(module)));
        done.changed = true;
        done.current = done.appendedAt = int(list.size()) - 1;
        return done;
    case SaveMatch::Kind::SameName:
        if (!yes || match.index < 0 || std::size_t(match.index) >= list.size())
            return done;
        {
            // The entry keeps its name and position and takes over the new size and cells.
            CDisplayModule& m = *list[std::size_t(match.index)];
            m.m_width = module.m_width;
            m.m_height = module.m_height;
            m.m_count = module.m_count;
            m.m_cells = std::move(module.m_cells);
        }
        done.changed = true;
        return done;
    case SaveMatch::Kind::SameShape:
        if (!yes || match.index < 0 || std::size_t(match.index) >= list.size())
            return done;
        // The shapes are already equal, so only the name has to change.
        list[std::size_t(match.index)]->m_name = module.m_name;
        done.changed = true;
        done.current = match.index;
        return done;
    }
    return done;
}

bool DeleteModule(ModuleList& list, int index)
{
    if (index <= 0 || std::size_t(index) >= list.size())
        return false;
    // Later entries move down by one: after deleting 2, the former entry 3 is found at 2. Indexes
    // held elsewhere have to follow.
    list.erase(list.begin() + index);
    return true;
}

std::vector<int> ImportModules(ModuleList& list, const std::vector<CDisplayModule>& records)
{
    const std::size_t before = list.size();
    std::vector<int> added;
    for (const CDisplayModule& rec : records) {
        // Only entries from before the import are compared, so two new records of one shape are
        // both added: a list of 3 gets them at 3 and 4. The range is taken afresh for each record
        // because push_back can invalidate iterators.
        const bool present = std::any_of(list.begin(), list.begin() + std::ptrdiff_t(before),
                                         [&](const std::unique_ptr<CDisplayModule>& m) { return SameShape(*m, rec); });
        if (present)
            continue;
        list.push_back(std::make_unique<CDisplayModule>(rec));
        added.push_back(int(list.size()) - 1);
    }
    return added;
}

} // namespace modules
