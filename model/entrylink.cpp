// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/entrylink.h"

#include <mutex>
#include <new>

namespace entrylink {

char *pieces[kPieces];

namespace {

std::mutex numbersLock;
std::vector<quint32> freeNumbers;
// Starts at 1, so number 0 is never handed out.
quint32 nextNumber = 1;

} // namespace

quint32 addPiece(char *piece)
{
    quint32 number;
    {
        const std::lock_guard<std::mutex> hold(numbersLock);
        if (!freeNumbers.empty()) {
            number = freeNumbers.back();
            freeNumbers.pop_back();
        } else if (nextNumber < kPieces) {
            number = nextNumber++;
        } else {
            throw std::bad_alloc();
        }
    }
    // Needs no lock: the number belongs to this caller alone until dropPiece() returns it.
    pieces[number] = piece;
    setNumber(piece, number);
    return number;
}

void dropPiece(quint32 number)
{
    // Cleared before the number is freed; afterwards another thread could own the slot and lose
    // its pointer.
    pieces[number] = nullptr;
    const std::lock_guard<std::mutex> hold(numbersLock);
    freeNumbers.push_back(number);
}

} // namespace entrylink
