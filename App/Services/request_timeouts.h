#pragma once

#include <chrono>

// Transfer time-outs: a request is abandoned when nothing arrives or leaves for this long, and then
// counts as a failed request like a lost connection.
class RequestTimeouts {
public:
    // JSON requests and answers.
    static std::chrono::milliseconds json();
    // Multipart uploads and file downloads.
    static std::chrono::milliseconds transfer();

    static void setForTests(std::chrono::milliseconds json, std::chrono::milliseconds transfer);
    static void resetForTests();
};
