#pragma once

#include <QString>
#include <chrono>
#include <gtest/gtest.h>
#include <string>

// The program's own log (the pelorin.* categories), on in the behaviour tests and kept instead
// of printed, for the tests to wait on what the program did.
void captureProgramLog();

// Lines said so far that contain text, as "category: message".
qsizetype programLogCount(const QString& text);
// The last lines said, one a line, for a failure's message.
std::string lastProgramLogLines(qsizetype count);
// Until more than `before` such lines were said; on a timeout it says what the log held.
testing::AssertionResult programLogs(const QString& text,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(15),
                                     qsizetype before = 0);
