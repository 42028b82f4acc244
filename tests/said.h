// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the catalogue says during a test: its messages and questions
// collected, each question answered alike.

#include "catalogue/katalog.h"
#include "model/messages.h"
#include "testfiles.h"

#include <QStringList>

struct Said : MessageSink {
    QStringList messages, questions;
    bool answer = false; // to every question
    void message(const QString &text) override { messages << text; }
    void fileError(const QString &text, const QString &) override { messages << text; }
    bool question(const QString &text) override
    {
        questions << text;
        return answer;
    }
};

// The sink for one test, removed at its end whatever happens.
struct Saying : Said {
    Saying() { Messages::setSink(this); }
    ~Saying() override { Messages::setSink(nullptr); }
};

// What the close's write throws, as text; empty when it succeeds.
inline QString closeError(Katalog &k)
{
    return errorOf([&] { k.writeChanged(); });
}
