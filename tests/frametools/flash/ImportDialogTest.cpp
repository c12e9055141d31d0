// File > Import Material... with the Flash renderer the program ships: a movie is previewed
// with its frame count and stage size and imported whole.
#include "SwfWriter.h"

#include "frametools/media/MediaTestSupport.h"

#include "frametools/media/ImportFileDialog.h"
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

using namespace media;

namespace {

class FlashImportDialog : public mediatest::MediaFixture {
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        ASSERT_TRUE(g_frameManager.Add(30, 20));
        g_curFrame = 0;
    }
};

} // namespace

TEST_F(FlashImportDialog, AMovieIsPreviewedAndImported)
{
    dir.write("m.swf", swftest::MovingRectMovie({}));
    const QString path = dir.file("m.swf");
    CImportFile dlg(dir.file("none.swf"));
    dlg.PreviewSelection(path);
    EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_FRAMES), 30);
    EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_COUNT), 30);
    EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_WIDTH), 150);
    EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_HEIGHT), 100);

    gc::ScopedMessageResponder responder;
    ImportRequest rq;
    rq.path = path;
    rq.frames = rq.count = 30;
    EXPECT_EQ(RunMaterialImport(rq, nullptr), 30);
    EXPECT_TRUE(responder.requests().empty()) << responder.texts().join(u'|').toStdString();
    EXPECT_EQ(g_pFrames->size(), 31);
}
