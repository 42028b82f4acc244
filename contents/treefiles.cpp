// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/treefiles.h"

#include <utility>
#include <vector>

namespace TreeFiles {
namespace {

std::vector<std::pair<int, Listener>> &listeners()
{
    // Built at the first call, so listen() also works during static initialisation.
    static std::vector<std::pair<int, Listener>> all;
    return all;
}

} // namespace

int listen(Listener listener)
{
    // Ids count up from 1, so a repeated unlisten() of an old id removes no later listener.
    static int next = 0;
    listeners().emplace_back(++next, std::move(listener));
    return next;
}

void unlisten(int id)
{
    auto &all = listeners();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->first == id) {
            all.erase(it);
            return;
        }
}

void written(const QString &path)
{
    // A copy: a listener may come or go meanwhile.
    const auto all = listeners();
    // A listener removed during this round is still called in it; one added waits for the next.
    for (const auto &[id, listener] : all)
        listener(path);
}

} // namespace TreeFiles
