// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/messages.h"

#include <cstdio>

namespace {

// question() is inherited: it prints the text through message() and answers false, so with no sink
// installed nothing is agreed to.
struct StderrSink : MessageSink {
    void message(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void fileError(const QString &text, const QString &caption) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
};

StderrSink fallback;
MessageSink *current = nullptr;

} // namespace

namespace Messages {

void setSink(MessageSink *s)
{
    // Only the pointer is kept: a sink must outlive its use here, and null brings fallback back.
    current = s;
}

MessageSink &sink()
{
    return current ? *current : fallback;
}

} // namespace Messages
