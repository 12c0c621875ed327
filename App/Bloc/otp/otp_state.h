#pragma once

#include <variant>

// Nothing pending: the entered pair is the verified one, or a flow has ended.
struct OtpInitial {};
// The entered pair differs from the verified one.
struct NumberChanged {};
// A request is running.
struct OtpLoader {};
// A code was sent; waiting for the user's code.
struct OtpSent {};
struct OtpWrong {};
struct OtpDone {};
// Sending the code failed.
struct OtpError {};

using OtpState = std::variant<OtpInitial, NumberChanged, OtpLoader, OtpSent, OtpWrong, OtpDone, OtpError>;
