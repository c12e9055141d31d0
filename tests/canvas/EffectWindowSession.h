#pragma once
// The editor's main window showing the effect window (offscreen), for tests that work with the
// effect window as a user does. Derived fixtures make their frame sets in MakeSets, which runs
// before the effect window is shown; TearDown closes the window and resets the shared state.
#include "canvas/EffectView.h"
#include "canvas/MusicPlayer.h"
#include "editor/app/SharedState.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/MainFrame.h"
#include "core/model/GlowcastApp.h"
#include "platform/CommandRouter.h"
#include "platform/Restart.h"
#include "platform/ui/Dialog.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace canvastest {

// A row of the tables of user actions against whether they mark the document as modified.
struct MarkCase {
    std::string action;
    std::function<void()> prepare; // may be empty
    std::function<void()> act;
    bool marks;
};

// Music that plays nowhere.
class NoMusic : public canvas::IMusicBackend {
public:
    bool Open() override { return true; }
    void PlayLooped(const QString&) override {}
    void Resume() override {}
    void Pause() override {}
    void Stop() override {}
};

class EffectWindowSession : public ::testing::Test {
protected:
    // Shows the main window at w x h, makes the sets and turns to the effect window.
    void StartEffectWindow(int w, int h)
    {
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        gc::Restart::clear();
        theApp.m_tempDir = m_temp.path() + u'/';
        canvas::SetMusicBackendFactory(MusicFactory());
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(w, h);
        m_frame->show();
        MakeSets();
        if (::testing::Test::HasFatalFailure())
            return;
        dispatch(cmd::ViewEffect);
        view = theApp.m_pEffectView;
        ASSERT_TRUE(view && view->m_pCurLayer);
    }
    void TearDown() override
    {
        gc::Dialog::setModalHook({});
        m_frame.reset();
        canvas::SetMusicBackendFactory(nullptr);
        gc::CommandRouter::instance().reset();
        gc::Restart::clear();
        ResetSharedState();
    }
    // The frame sets the window starts with.
    virtual void MakeSets() = 0;
    // The music the window's playback gets.
    virtual canvas::MusicBackendFactory MusicFactory()
    {
        return [] { return std::make_unique<NoMusic>(); };
    }

    static void pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    static void dispatch(int id)
    {
        gc::CommandRouter::instance().dispatch(id);
        pump();
    }

    gctest::ScratchDir m_runtime;
    gctest::ScopedAppFolders m_folders;
    gctest::ScratchDir m_temp;
    std::unique_ptr<CMainFrame> m_frame;
    CEffectView* view = nullptr;
};

} // namespace canvastest
