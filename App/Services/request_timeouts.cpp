/*
 * Holds the two request time-outs as process-wide atomics, so tests can change them while upload
 * workers on other threads read whole values; the reset restores the 30 s and 120 s defaults.
 */
#include "Services/request_timeouts.h"

#include <atomic>

namespace {

constexpr std::chrono::milliseconds kJsonTimeout{30'000};
constexpr std::chrono::milliseconds kTransferTimeout{120'000};

// Upload workers read these from their own threads.
std::atomic<long long> g_json{kJsonTimeout.count()};
std::atomic<long long> g_transfer{kTransferTimeout.count()};

} // namespace

std::chrono::milliseconds RequestTimeouts::json() {
    return std::chrono::milliseconds(g_json.load());
}

std::chrono::milliseconds RequestTimeouts::transfer() {
    return std::chrono::milliseconds(g_transfer.load());
}

void RequestTimeouts::setForTests(std::chrono::milliseconds json, std::chrono::milliseconds transfer) {
    g_json = json.count();
    g_transfer = transfer.count();
}

void RequestTimeouts::resetForTests() {
    g_json = kJsonTimeout.count();
    g_transfer = kTransferTimeout.count();
}
