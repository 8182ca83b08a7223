/*
 * Test doubles for the editor's prompts and launcher. FakePrompts logs each prompt's kind and
 * title, keeps the prompt itself, and takes its answer from the files or confirmations queue at
 * the moment it is asked; the answer is only queued in pending and reaches the caller when the
 * test calls settle(). FakeLauncher just keeps what it was asked to open, reveal or browse to.
 */
#pragma once

#include "framework/editor/SystemLauncher.h"
#include "framework/editor/UserPrompts.h"

#include <deque>
#include <string>
#include <vector>

namespace testing_support
{
    // Answers like the real prompts: later, in order, on the same thread.
    class FakePrompts  : public UserPrompts
    {
    public:
        void chooseFile (const FileChoice& c, std::function<void (const juce::File&)> chosen) override
        {
            log.push_back ("choose " + c.title.toStdString());
            choices.push_back (c);
            // With no file queued the answer is a default-constructed juce::File.
            const auto answer = take (files, juce::File());
            // The answer is fixed now, so files queued after this prompt do not change it.
            pending.push_back ([chosen, answer] { chosen (answer); });
        }

        void confirm (const Question& q, std::function<void (bool)> answered) override
        {
            log.push_back ("confirm " + q.title.toStdString());
            questions.push_back (q);
            // An empty confirmations queue answers false.
            const auto answer = take (confirmations, false);
            pending.push_back ([answered, answer] { answered (answer); });
        }

        // A notice takes no answer, so nothing goes into pending.
        void showNotice (const Notice& n) override
        {
            log.push_back ("notice " + n.title.toStdString());
            notices.push_back (n);
        }

        // Delivers every answer, including those to prompts the answers raise.
        void settle()
        {
            // Pending is checked again after each answer, so prompts raised by an answer are
            // answered in this same call, after those already waiting.
            while (! pending.empty())
            {
                // Taken off the queue before it runs, so whatever the callback adds goes behind
                // the remaining answers.
                auto next = std::move (pending.front());
                pending.pop_front();
                next();
            }
        }

        std::string lastNoticeTitle() const   { return notices.empty() ? "" : notices.back().title.toStdString(); }

        std::deque<juce::File> files;
        std::deque<bool> confirmations;
        std::vector<std::string> log;
        std::vector<FileChoice> choices;
        std::vector<Question> questions;
        std::vector<Notice> notices;
        std::deque<std::function<void()>> pending;

    private:
        template <typename T>
        static T take (std::deque<T>& queue, T fallback)
        {
            if (queue.empty())
                return fallback;

            auto value = queue.front();
            queue.pop_front();
            return value;
        }
    };

    // Records what would be opened.
    class FakeLauncher  : public SystemLauncher
    {
    public:
        void openFolder (const juce::File& folder) override     { opened.push_back (folder); }
        void revealToUser (const juce::File& file) override     { revealed.push_back (file); }
        // toString (true) keeps the URL's parameters in the recorded text.
        void openUrl (const juce::URL& url) override            { urls.push_back (url.toString (true).toStdString()); }

        std::vector<juce::File> opened;
        std::vector<juce::File> revealed;
        std::vector<std::string> urls;
    };
}
