// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a collection shows an entry's picture: the tab's image control.

#include <QString>

class PictureDisplay {
public:
    virtual ~PictureDisplay() = default;
    // Shows the picture in the file; the extension decides the decoder.
    virtual void showPicture(const QString &path) = 0;
};
