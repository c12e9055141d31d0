#pragma once
// The card output command of the main frame (command 32857) and the editor's dialogs for it:
// the frame range, the save dialog of the first data file, the choice of the memory card by a
// folder dialog, the one question before the card is emptied, the progress of the data files
// in the status bar and of the copies in a progress window, and the final message.
#include "layout/card/CardOutput.h"

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace card {

class CardOutputDialogs final : public CardOutputUi {
public:
    explicit CardOutputDialogs(QWidget* parent);
    ~CardOutputDialogs() override;

    std::optional<QString> savePath(const QString& proposedName) override;
    std::optional<QString> chooseCard(const std::vector<CardVolume>& cards) override;
    bool confirmWipe(const CardVolume& card, int entries) override;
    void progress(int percent) override;
    bool copyProgress(const QString& name, std::int64_t done, std::int64_t total) override;
    void nothingWritten() override;
    void finished(const QStringList& notes) override;
    void failed(const QStringList& failures) override;

private:
    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_copy;
};

// The question before the card's content is deleted: names the card by label, mount point,
// device, size and what it holds.
QString WipeQuestion(const CardVolume& card, int entries);
// The message when no controller has ports.
QString NothingWrittenText();
// The message listing what failed.
QString FailuresText(const QStringList& failures);

// Where the command finds the mounted volumes: SystemCardVolumes unless a test sets another
// source (an empty function restores it).
using CardVolumesFactory = std::function<std::unique_ptr<CardVolumes>()>;
void SetCardVolumesFactory(CardVolumesFactory factory);

// Command 32857: asks for the range (from 1 to the frame count) and runs the output on the
// selected frame set, the layout view's grid and the mounted volumes.
void OnOutputCard(QWidget* parent);

} // namespace card
