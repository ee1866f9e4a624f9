/*
 * Checks the log through what it leaves behind: the lines in a real file in a scratch folder, and
 * the entries a LogCapture collects while it is in scope. The open file belongs to Log as a whole,
 * not to a test, so each test closes it before it ends if it tried to open one.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestDir.h"
#include "Engine/Log.h"

using namespace Engine;
using EngineTest::TempDir;

namespace {

// A newline at the end of the text adds no empty last line, so the result has one element per
// entry written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// Once a file is open every entry is appended to it as one line, "date time [level] message",
// flushed as it is written; after CloseFile nothing more goes there.
TEST(LogTest, LinesGoToTheOpenFileWithTheirLevel) {
    TempDir dir("log");
    const auto file = dir / "tolvar.log";
    // The earlier line ends with a newline, so the first new entry starts on a line of its own.
    EngineTest::WriteFile(file, "an earlier run\n");

    ASSERT_TRUE(Log::OpenFile(file.string()));
    Log::Info("ready");
    Log::Warning("low on gold");
    Log::Error("cannot read level 3");
    Log::Exception(std::runtime_error("boom"));
    Log::Exception(std::make_exception_ptr(std::logic_error("bad state")));
    // An int carries no message and is no std::exception, so the log can only call it unknown.
    Log::Exception(std::make_exception_ptr(42));
    Log::Write(LogLevel::Info, "multi word message: 1 2 3");
    const auto whileOpen = EngineTest::ReadFile(file);  // readable before closing
    Log::CloseFile();
    Log::Error("after closing");

    struct Expected {
        const char* level;
        const char* message;
    };
    const Expected expected[] = {
        {"info", "ready"},
        {"warning", "low on gold"},
        {"error", "cannot read level 3"},
        {"exception", "std::runtime_error: boom"},
        {"exception", "std::logic_error: bad state"},
        {"exception", "unknown exception"},
        {"info", "multi word message: 1 2 3"},
    };
    const auto text = EngineTest::ReadFile(file);
    // Equal texts show that every entry had reached the file before it was closed, and that
    // neither closing nor the later error added to it.
    EXPECT_EQ(whileOpen, text);
    const auto lines = Lines(text);
    // This has to stop the test on a mismatch, because the loop below reads lines[i + 1] for each
    // expected entry.
    ASSERT_EQ(lines.size(), 1 + std::size(expected)) << text;
    EXPECT_EQ(lines[0], "an earlier run");  // appended, not overwritten
    // Only the shape of the date and time is checked, as their values change from run to run; the
    // group takes the rest of the line.
    const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} (.*)$)");
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].message);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i + 1], match, stamp)) << lines[i + 1];
        EXPECT_EQ(match[1].str(), std::string("[") + expected[i].level + "] " + expected[i].message);
    }
    EXPECT_EQ(text.find("after closing"), std::string::npos);

    // Opening again appends after what is there.
    ASSERT_TRUE(Log::OpenFile(file.string()));
    Log::Warning("second session");
    Log::CloseFile();
    const auto again = Lines(EngineTest::ReadFile(file));
    ASSERT_EQ(again.size(), lines.size() + 1);
    EXPECT_NE(again.back().find("[warning] second session"), std::string::npos);
}

TEST(LogTest, UnopenableFileAnswersFalseAndLoggingGoesOn) {
    TempDir dir("log_bad");
    LogCapture capture;
    // Two ways to fail: the path is a folder, or its parent folder does not exist.
    for (const auto& path : {dir.Path(), dir / "missing" / "tolvar.log"}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(Log::OpenFile(path.string()));
        Log::Error("still logged");
    }
    // One error from each pass, so a failed open logs nothing at error level itself.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    // OpenFile must not create the parent folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    Log::CloseFile();
}

TEST(LogTest, CurrentErrorNamesTheFailureBeingHandled) {
    Engine::LogCapture capture;
    try {
        throw std::runtime_error("disk full");
    } catch (...) {
        // Called inside the handler, since the exception is not passed and can be found only while
        // it is being handled.
        Engine::Log::CurrentError("saving failed");
    }
    try {
        throw 42;
    } catch (...) {
        Engine::Log::CurrentError("odd failure");
    }
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "saving failed: disk full"));
    // The int has no text to add, so only the given words are looked for.
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "odd failure"));
}
