// The particle and random-block dialogs and the Sphere panel as a user drives them: the
// template file the particle dialog writes (exact text) and loads back, its preview, the
// OK paths into the frame set, and the panel's buttons.
#include "EffectsTestSupport.h"

#include "core/model/LangTexts.h"
#include "core/model/ColorSequence.h"
#include "generators/effects/DlgParticleSystem.h"
#include "generators/effects/DlgRandomBlock.h"
#include "generators/effects/DlgSpherePanel.h"
#include "layout/sphere/SphereModel.h"
#include "platform/AppPaths.h"
#include "platform/CrtRandom.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace efftest;

namespace {

// Gives each test a temporary folder that plays the program folder, and a four-entry colour
// sequence. Both are reached through process-wide settings, so everything set up here has to be
// undone in TearDown.
class EffectDialogs : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        g_langTexts.Load(0);
        for (int i = 0; i < 4; ++i)
            seq.m_entries.push_back(entry(i));
        // Only the address is handed over, so the sequence must outlive every dialog of the test;
        // TearDown takes the pointer back before the fixture is destroyed.
        SetColorSequenceSource(&seq);
        gc::AppPaths::setProgramDirOverride(dir.path());
        gc::AppPaths::setConfigDirOverride(dir.filePath(QStringLiteral("config")));
        gc::AppPaths::setProgramDirWritableOverride(1);
        // The shipped particle picture of the program folder.
        QImage sprite(8, 8, QImage::Format_RGB32);
        sprite.fill(Qt::white);
        // The dialogs that leave m_imagePath alone pick up this file, so the OK tests need it in
        // place before a dialog is constructed.
        sprite.save(dir.filePath(QStringLiteral("particle.bmp")));
    }
    // Runs in the reverse sense of SetUp, with the base class last. The overrides are global and
    // would otherwise leave later tests pointing at a deleted folder.
    void TearDown() override
    {
        SetColorSequenceSource(nullptr);
        gc::AppPaths::setProgramDirOverride({});
        gc::AppPaths::setConfigDirOverride({});
        gc::AppPaths::setProgramDirWritableOverride(-1);
        ResetSphereModel();
        EffectTest::TearDown();
    }
    // A file that does not exist reads as empty, so an empty result also stands for "nothing was
    // written".
    QByteArray templateFile() const
    {
        QFile f(dir.filePath(QStringLiteral("ParticleTemplet.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Imitates typing a value that is not in the list. The index has to be cleared first, because
    // changing it replaces the edit text and would wipe what was typed.
    static void typeInto(CDlgParticleSystem& d, int id, const QString& text)
    {
        auto* c = d.itemAs<QComboBox>(id);
        c->setCurrentIndex(-1);
        c->setEditText(text);
    }

    ColorSequence seq;
    QTemporaryDir dir;
};

TEST_F(EffectDialogs, TheParticleDialogSavesAndLoadsTemplates)
{
    {
        // The inner scope destroys the first dialog before the second one is built, so the values
        // seen later can only have come from the file.
        CDlgParticleSystem d;
        d.OnInitDialog();
        typeInto(d, CDlgParticleSystem::IDC_COMBO_FIRST, QStringLiteral("-7"));
        d.itemAs<QComboBox>(CDlgParticleSystem::IDC_COMBO_FIRST + 1)->setCurrentIndex(0);
        for (int i = 0; i < 9; ++i)
            d.SetDlgItemInt(CDlgParticleSystem::IDC_EDIT_FIRST + i, 10 + i);
        d.SetDlgItemInt(CDlgParticleSystem::IDC_SPEED, 25);
        d.CheckDlgButton(CDlgParticleSystem::IDC_SWING, true);
        d.SetDlgItemText(CDlgParticleSystem::IDC_TEMPLATE, QStringLiteral("T1"));
        d.SaveTemplate();
        EXPECT_EQ(d.itemAs<QComboBox>(CDlgParticleSystem::IDC_TEMPLATE)->count(), 1);
    }
    // A ComboVal line appears only for combo 0, whose selection is -1 and whose typed text would
    // otherwise be lost. Combo 1 has the index chosen above, and combos 2 to 8 were not touched
    // and show their starting choices.
    EXPECT_EQ(templateFile(), QByteArray("[Main]\nNumber=1\nName1=T1\n[T1]\n"
                                         "ComboSel_0=-1\nComboVal_0=-7\nComboSel_1=0\nComboSel_2=0\n"
                                         "ComboSel_3=0\nComboSel_4=1\nComboSel_5=0\nComboSel_6=3\n"
                                         "ComboSel_7=0\nComboSel_8=0\n"
                                         "MinMaxAccV_0=10\nMinMaxAccV_1=11\nMinMaxAccV_2=12\nMinMaxAccV_3=13\n"
                                         "MinMaxAccV_4=14\nMinMaxAccV_5=15\nMinMaxAccV_6=16\nMinMaxAccV_7=17\n"
                                         "MinMaxAccV_8=18\nSpeed=25\nSwing=1\n"));
    // A new dialog lists the template and loads it at start.
    CDlgParticleSystem d;
    d.OnInitDialog();
    auto* first = d.itemAs<QComboBox>(CDlgParticleSystem::IDC_COMBO_FIRST);
    EXPECT_EQ(first->currentIndex(), -1);
    EXPECT_EQ(first->currentText(), QStringLiteral("-7"));
    EXPECT_EQ(d.itemAs<QComboBox>(CDlgParticleSystem::IDC_COMBO_FIRST + 1)->currentIndex(), 0);
    EXPECT_EQ(d.GetDlgItemInt(CDlgParticleSystem::IDC_EDIT_FIRST + 8), 18);
    EXPECT_EQ(d.GetDlgItemInt(CDlgParticleSystem::IDC_SPEED), 25);
    EXPECT_TRUE(d.IsDlgButtonChecked(CDlgParticleSystem::IDC_SWING));
    // The typed text also reaches the parameters as a number, not just the edit field.
    EXPECT_EQ(d.Params().comboVal[0], -7);
}

TEST_F(EffectDialogs, AnEmptyOrBadTemplateNameIsRefusedWithTheMessage)
{
    CDlgParticleSystem d;
    d.OnInitDialog();
    // The name becomes a section heading in the file, as in [T1], and a closing bracket inside it
    // would end the heading early. Both names get the same message.
    for (const char* name : {"", "a]b"}) {
        gc::ScopedMessageResponder answers;
        d.SetDlgItemText(CDlgParticleSystem::IDC_TEMPLATE, QString::fromUtf8(name));
        d.SaveTemplate();
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Please input the model name.")}) << name;
    }
    // A refusal happens before anything is written, the [Main] section included.
    EXPECT_TRUE(templateFile().isEmpty());
}

TEST_F(EffectDialogs, TheParticlePreviewAnimates)
{
    QImage sprite(8, 8, QImage::Format_RGB32);
    sprite.fill(Qt::white);
    const QString path = dir.filePath(QStringLiteral("dot.png"));
    ASSERT_TRUE(sprite.save(path));
    CDlgParticleSystem d;
    d.m_imagePath = path;
    d.OnInitDialog();
    d.SetDlgItemInt(CDlgParticleSystem::IDC_SPEED, 100);
    std::vector<QImage> pictures;
    for (int i = 0; i < 20; ++i) {
        // The tick is called directly, so the number of preview frames does not depend on a timer
        // or on how fast the machine is.
        d.PreviewTick();
        // The deep copy keeps later ticks from changing a picture already stored.
        pictures.push_back(d.PreviewPicture().copy());
    }
    EXPECT_EQ(d.PreviewFrame(), 20);
    // The two pictures are ten ticks apart, which leaves the particles time to move visibly.
    EXPECT_NE(pictures[5], pictures[15]);
    EXPECT_EQ(g_pFrames->size(), 1) << "the preview makes no frames";
}

TEST_F(EffectDialogs, ParticleOkMakesTheDesignPanelsCount)
{
    CDlgParticleSystem d;
    d.m_frameCount = 7;
    d.OnInitDialog();
    d.pressOk();
    EXPECT_TRUE(d.ended());
    // The single frame of the fixture plus the seven asked for.
    EXPECT_EQ(g_pFrames->size(), 8);
}

TEST_F(EffectDialogs, ParticleOkWithoutItsPictureIsRefusedNamingTheFile)
{
    const QString missing = dir.filePath(QStringLiteral("gone.bmp"));
    const QString notAPicture = dir.filePath(QStringLiteral("text.bmp"));
    QFile text(notAPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing flushes the text to disk before the dialog tries to read it as a picture.
    text.close();
    // Two different failures, a path with no file and a file that is no picture, must end the same
    // way: one message naming the path, the dialog still open and no frame added.
    for (const QString& path : {missing, notAPicture}) {
        gc::ScopedMessageResponder answers;
        CDlgParticleSystem d;
        d.m_frameCount = 3;
        d.m_imagePath = path;
        d.OnInitDialog();
        d.pressOk();
        EXPECT_FALSE(d.ended()) << path.toStdString();
        EXPECT_EQ(g_pFrames->size(), 1) << path.toStdString();
        EXPECT_EQ(answers.texts(), QStringList{CDlgParticleSystem::ParticlePictureUnreadableText(path)});
        EXPECT_TRUE(answers.texts().value(0).contains(path));
    }
    // By default the dialog takes the shipped picture.
    CDlgParticleSystem d;
    EXPECT_EQ(d.m_imagePath, dir.filePath(QStringLiteral("particle.bmp")));
}

// Both ends of the range, 0 and 1000, are accepted. A value outside it, or text that is no number,
// is refused rather than clamped, and the dialog stays open.
TEST_F(EffectDialogs, ParticleOkRefusesAnEmissionOutsideItsRange)
{
    struct Case {
        const char* typed;
        bool taken;
    } cases[] = {{"1000", true}, {"0", true}, {"1001", false}, {"99999999", false}, {"-1", false}, {"many", false}};
    for (const Case& c : cases) {
        // Measured anew for each case, because every accepted one leaves two more frames behind:
        // 1, then 3, then 5.
        const int before = g_pFrames->size();
        gc::ScopedMessageResponder answers;
        CDlgParticleSystem d;
        d.m_frameCount = 2;
        d.OnInitDialog();
        // Set as text and not as an integer, so that a word can be entered too.
        d.SetDlgItemText(CDlgParticleSystem::IDC_SPEED, QString::fromLatin1(c.typed));
        d.pressOk();
        EXPECT_EQ(d.ended(), c.taken) << c.typed;
        EXPECT_EQ(g_pFrames->size(), before + (c.taken ? 2 : 0)) << c.typed;
        EXPECT_EQ(answers.texts(), c.taken ? QStringList()
                                           : QStringList{QStringLiteral("The emission must be a whole number from 0 "
                                                                        "to 1000.")})
            << c.typed;
    }
}

TEST_F(EffectDialogs, RandomBlockOkMakesItsFrames)
{
    CRandomBlock d;
    d.OnInitDialog();
    EXPECT_EQ(d.Params().blockWidth, 7);
    EXPECT_EQ(d.Params().perFrame, 8);
    d.SetDlgItemInt(CRandomBlock::IDC_COUNT, 5);
    // The style is taken from the list position, so the order of the list entries has to agree
    // with BlockStyle.
    d.itemAs<QComboBox>(CRandomBlock::IDC_STYLE)->setCurrentIndex(3);
    EXPECT_EQ(d.Params().style, design::BlockStyle::Highlights);
    d.pressOk();
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(g_pFrames->size(), 6);
}

TEST_F(EffectDialogs, TheSpherePanelsButtonsMakeFrames)
{
    reset(32, 16, 0);
    // Sixteen rings of 32 lamps each, matching the 32 x 16 frame. The parentheses matter: braces
    // would make a list of the two numbers 16 and 32.
    const std::vector<std::int16_t> leds(16, 32);
    BuildSphereRings(16, 32, leds);
    CDlgSpherePanel panel(nullptr);
    EXPECT_EQ(panel.GetDlgItemInt(CDlgSpherePanel::IDC_COUNT), 100);
    panel.SetDlgItemInt(CDlgSpherePanel::IDC_COUNT, 3);
    int expected = 1;
    // Relies on the button ids being consecutive from the first to the last. A new button with an
    // id in between is clicked here as well and must also add exactly three frames.
    for (int id = CDlgSpherePanel::IDC_TURN_Y_PLUS; id <= CDlgSpherePanel::IDC_RINGS_OUT; ++id) {
        panel.itemAs<QPushButton>(id)->click();
        expected += 3;
        EXPECT_EQ(g_pFrames->size(), expected) << id;
    }
    // Without a sphere model the buttons make nothing.
    ResetSphereModel();
    // The count field still holds 3, so only the missing model can be what keeps the frame list
    // unchanged.
    panel.itemAs<QPushButton>(CDlgSpherePanel::IDC_RINGS_IN)->click();
    EXPECT_EQ(g_pFrames->size(), expected);
}

} // namespace
