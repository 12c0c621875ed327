#include "Utils/chat_listener.h"

#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"

#include <chrono>

namespace {

constexpr std::chrono::seconds kTickPeriod{10};

} // namespace

ChatListener::ChatListener() {
    connect(&m_timer, &QTimer::timeout, this, &ChatListener::tick);
    m_timer.start(Delays::scaled(kTickPeriod));
}

ChatListener::~ChatListener() = default;

void ChatListener::tick() {
    if (!getIt<LocalDatas>().isInternetOn)
        emit chatCount();
}
