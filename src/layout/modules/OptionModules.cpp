// The option window's display-module library: combo 1023, saving, deleting, export and
// import. The rules are ModuleLibrary.h's; this file asks the questions and says the failures.
#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "core/model/CtrlData.h"
#include "layout/file/LayoutMessages.h"
#include "layout/modules/ModuleLibrary.h"
#include "layout/view/SculptOption.h"
#include "platform/ByteStream.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QSignalBlocker>

using namespace modules;

// Gives an empty text for an index outside the list, so callers need no bounds check of their own.
// Only position 0 falls back to the language file's label; another module shows its stored name as
// it is.
QString CSculptOption::ModuleEntryText(int i) const
{
    if (i < 0 || std::size_t(i) >= m_modules.size())
        return {};
    const QString name = ModuleName(*m_modules[std::size_t(i)]);
    return i == 0 && name.isEmpty() ? g_langTexts.m_lblSinglePixel : name;
}

// Makes module i current in both places that record it, the combo row and m_moduleIndex, which
// must agree because row i stands for m_modules[i]. Signals are blocked so that a selection made
// by code does not run the combo's change handlers.
void CSculptOption::SelectModule(int i)
{
    auto* combo = itemAs<QComboBox>(IDC_MODULES);
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(i);
    m_moduleIndex = i;
}

// Falls back to module 0 when m_moduleIndex is outside the list, and to a static single lamp when
// the list is still empty, so the reference is valid in each case. It points at the module itself,
// so it must not be kept across a delete or a reload.
const CDisplayModule& CSculptOption::CurrentModule() const
{
    static const CDisplayModule single = SinglePixelModule();
    if (m_moduleIndex >= 0 && std::size_t(m_moduleIndex) < m_modules.size())
        return *m_modules[std::size_t(m_moduleIndex)];
    return m_modules.empty() ? single : *m_modules.front();
}

void CSculptOption::LoadDisplayModules()
{
    LibraryRead read;
    // Anything but a whole read leaves an empty result, so the list below then holds module 0
    // alone and no message is shown.
    if (ReadModuleLibraryFile(ModuleLibraryReadPath(), read) != FileRead::Read)
        read = {};
    // A damaged record ends the library; the modules before it stay.
    m_modules = ModuleListOf(std::move(read.modules));
    auto* combo = itemAs<QComboBox>(IDC_MODULES);
    const QSignalBlocker block(combo);
    combo->clear();
    // The rows are added in list order, which sets up the rule that row i is module i; the other
    // methods rely on it.
    for (std::size_t i = 0; i < m_modules.size(); ++i)
        combo->addItem(ModuleEntryText(int(i)));
    SelectModule(0);
}

// Writes the whole list again after a change. A failure is only reported: the change stays in
// m_modules and in the combo.
void CSculptOption::WriteModuleLibrary()
{
    QString error;
    if (!WriteModuleLibraryFile(ModuleLibraryWritePath(), m_modules, &error))
        gc::fileMessageBox(LayoutMsgText(LayoutMsg::WriteFileFail), ModuleLibraryWritePath(), error,
                           gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
}

// Returns false when the name has to be asked for again: it was empty, or the user declined to
// replace the module that has it. True means the request is finished, even when nothing was saved.
bool CSculptOption::SaveDisplayModule(const QString& name, std::uint16_t width, std::uint16_t height,
                                      std::uint16_t count, std::vector<std::uint32_t> cells)
{
    if (m_modules.empty())
        m_modules = StartModuleList();
    // Drops cells beyond count: with 5 cells and count 3 the first 3 stay, with 3 cells and count
    // 5 all 3 stay. MakeModule takes the module's own count from what is left.
    cells.resize(std::min<std::size_t>(cells.size(), count));
    CDisplayModule module = MakeModule(name, width, height, std::move(cells));

    // The match is found before module is moved into ApplySave, and its index stays valid because
    // nothing changes the list in between.
    const SaveMatch match = FindSaveMatch(m_modules, module);
    bool yes = true;
    switch (match.kind) {
    case SaveMatch::Kind::None: break;
    case SaveMatch::Kind::NoName:
        // The name dialog opens again for a name.
        gc::messageBox(EmptyModuleNameText(), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return false;
    case SaveMatch::Kind::BuiltIn:
        gc::messageBox(tr("These lamps are the built-in module \"%1\", which stays as it is; nothing is saved.")
                           .arg(ModuleEntryText(0)),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Information, this);
        return true;
    case SaveMatch::Kind::SameName:
        yes = gc::messageBox(g_langTexts.m_msgModuleExists, QString(), gc::MsgButtons::YesNo, gc::MsgIcon::Question,
                             this) == gc::IDYES;
        if (!yes)
            return false;
        break;
    case SaveMatch::Kind::SameShape:
        // A no here is not a retry: ApplySave changes nothing, and the method ends with true at
        // the test of done.changed.
        yes = gc::messageBox(gcFormat(g_langTexts.m_msgModuleSameAs, ModuleEntryText(match.index)), QString(),
                             gc::MsgButtons::YesNo, gc::MsgIcon::Question, this) == gc::IDYES;
        break;
    }
    const SaveApplied done = ApplySave(m_modules, match, std::move(module), yes);
    if (!done.changed)
        return true;
    auto* combo = itemAs<QComboBox>(IDC_MODULES);
    {
        const QSignalBlocker block(combo);
        // An appended module needs a new row, and a match by shape gives an old row a new name. A
        // match by name changes only the shape, so its row text is already right.
        if (done.appendedAt >= 0)
            combo->addItem(ModuleEntryText(done.appendedAt));
        else if (match.kind == SaveMatch::Kind::SameShape)
            combo->setItemText(match.index, ModuleEntryText(match.index));
    }
    if (done.current >= 0)
        SelectModule(done.current);
    WriteModuleLibrary();
    return true;
}

void CSculptOption::DeleteDisplayModule()
{
    // DeleteModule refuses module 0, so the built-in entry keeps its row and the file is not
    // rewritten.
    if (!DeleteModule(m_modules, m_moduleIndex))
        return;
    auto* combo = itemAs<QComboBox>(IDC_MODULES);
    {
        const QSignalBlocker block(combo);
        // m_moduleIndex still holds the deleted position here, so the same row goes: deleting
        // module 2 of 0 to 4 moves 3 and 4 down by one in both the list and the combo.
        // SelectModule must come after this.
        combo->removeItem(m_moduleIndex);
    }
    SelectModule(0);
    WriteModuleLibrary();
}

QString CSculptOption::PromptModuleFile(bool save)
{
    // The first argument is true for opening, hence the negation. Both callers take an empty path
    // as a cancelled dialog.
    return CDocFileDialog::AskPath(!save, QString(), {QStringLiteral("*.mod (*.mod)")}, QStringLiteral("mod"), this);
}

void CSculptOption::ExportDisplayModules()
{
    const QString path = PromptModuleFile(true);
    if (path.isEmpty())
        return;
    QString error;
    // Copies the library file itself instead of building one from m_modules.
    if (!CopyModuleLibraryFile(ModuleLibraryReadPath(), path, &error))
        gc::fileMessageBox(LayoutMsgText(LayoutMsg::WriteFileFail), path, error, gc::MsgButtons::Ok,
                           gc::MsgIcon::Warning, this);
}

void CSculptOption::ImportDisplayModules()
{
    const QString path = PromptModuleFile(false);
    if (path.isEmpty())
        return;
    LibraryRead read;
    if (ReadModuleLibraryFile(path, read) != FileRead::Read) {
        gc::fileMessageBox(LayoutMsgText(LayoutMsg::OpenFail), path, gc::readFailureReason(path, kMaxLibraryBytes),
                           gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    if (read.damaged) {
        // A damaged file adds nothing at all.
        gc::fileMessageBox(LayoutMsgText(LayoutMsg::UnsupportedFile), path, {}, gc::MsgButtons::Ok,
                           gc::MsgIcon::Warning, this);
        return;
    }
    if (m_modules.empty())
        m_modules = StartModuleList();
    const std::vector<int> added = ImportModules(m_modules, read.modules);
    auto* combo = itemAs<QComboBox>(IDC_MODULES);
    const QSignalBlocker block(combo);
    // The returned positions are those of modules appended at the end, so adding rows in the same
    // order keeps rows and modules aligned.
    for (int i : added)
        combo->addItem(ModuleEntryText(i));
}
