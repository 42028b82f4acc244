// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests of the entry, lend and search dialogs share: a catalogue
// folder with the entry categories' folders, a catalogue opened over it for
// the dialogs to work on and made the current folder, and the domain's plain
// messages recorded.

#include "uitest.h"

#include "catalogue/katalog.h"
#include "model/cp1250.h"
#include "model/messages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>

namespace dialogtest {

struct Recorder : MessageSink {
    QStringList messages; // questions too
    bool tak = false;     // the answer to every question
    void message(const QString &text) override { messages << text; }
    void fileError(const QString &text, const QString &caption) override { messages << caption + ": " + text; }
    bool question(const QString &text) override
    {
        messages << text;
        return tak;
    }
};

struct EntryCatalogue {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    QByteArray brak = uitest::jpeg(Qt::gray);
    Katalog katalog;
    Recorder recorder;

    EntryCatalogue()
    {
        QDir base(dir.path());
        base.mkdir("Dane");
        for (const OpisKategorii &o : kategorie) {
            const QString pictures = QString::fromLatin1(o.katalogZdjec).mid(1);
            base.mkdir(pictures);
            uitest::writeBytes(path(pictures + "brak.jpg"), brak);
            if (o.katalogDrzew)
                base.mkdir(QString::fromLatin1(o.katalogDrzew).mid(1));
        }
        katalog.openCatalogue(dir.path());
        Messages::setSink(&recorder);
        QDir::setCurrent(dir.path());
    }
    ~EntryCatalogue()
    {
        uitest::dropUnusedAnswers();
        Messages::setSink(nullptr);
        QDir::setCurrent(previous);
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    // Files and folders (a name ending with "/") under the catalogue folder.
    void make(const QStringList &names)
    {
        for (const QString &name : names) {
            if (name.contains('/'))
                QDir(dir.path()).mkpath(name.left(name.lastIndexOf('/') + 1));
            if (!name.endsWith('/'))
                uitest::writeBytes(path(name), "x");
        }
    }

    // An entry added with its tree file, selected in the grid.
    muzyka *addEntry(Kategoria k, const QByteArray &nazwa, const QByteArray &gdzie, const QByteArray &tree)
    {
        listaMuzyka &lista = katalog.lista(k);
        const QByteArray n = QByteArray::number(++lista.ostatniNumer);
        uitest::writeBytes(lista.katalogDrzew + n, tree);
        uitest::writeBytes(lista.katalogZdjec + n + ".jpg", uitest::jpeg(Qt::blue));
        lista.dodaj(nazwa, n + ".jpg", "opis", gdzie, 3, n, tree.contains('\t') ? "tak" : "nie");
        int row = 0;
        while (lista.element(row) != lista.pomocniczy)
            ++row;
        lista.siatka->setSelectedRow(row);
        return lista.pomocniczy;
    }
};

// Answers a file or folder dialog as the user does: the path typed into the
// name field, then OK (selectFile() types nothing while the field has the focus).
inline void choose(QFileDialog *dialog, const QString &path)
{
    dialog->findChild<QLineEdit *>("fileNameEdit")->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

// The texts of a combo box's list, in order.
inline QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// A tree file's bytes: one line a node, a TAB per level, CR LF.
inline QByteArray treeFile(const QByteArrayList &lines)
{
    QByteArray out;
    for (const QByteArray &line : lines)
        out += line + "\r\n";
    return out;
}

} // namespace dialogtest
