#pragma once

namespace testing_support
{
    // An editor whose frames the test drives: once its frame thread is stopped, only tick()
    // ticks it.
    template <typename Editor>
    struct ManualFrames  : public Editor
    {
        using Editor::Editor;

        // Ends the frame thread, so that only the caller's own calls tick the editor.
        void stopFrames()                       { this->stopFrameThread(); }

        void tick (int frames)
        {
            for (int i = 0; i < frames; ++i)
                this->frameTick();
        }

        int getFramePeriodMs() const noexcept   { return this->timerThread.periodMs; }
    };
}
