// SPDX-License-Identifier: GPL-3.0-or-later
// The picture files of the entries: copies of the user's JPEG files, the
// placeholder, and BMP pictures encoded to JPEG through libjpeg.

#include "storage/picturestore.h"

#include "model/error.h"
#include "model/messages.h"
#include "storage/linefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>
#include <QtEndian>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include <jpeglib.h>

namespace {

// Pictures are re-encoded at this quality (libjpeg's scale of 1 to 100).
constexpr int kJakosc = 60;

PlytomirError invalidBitmap()
{
    return PlytomirError(QStringLiteral("Bitmap image is not valid"));
}

// Qt's bitmap reader takes a header that promises more rows than the file
// holds: it answers with a picture of the promised size whose missing rows
// were never written. Such a file is refused from its header, before any
// picture memory is allocated. Run-length encoded bitmaps cannot be measured
// this way; Qt clears their pixels first and bounds their size itself.
bool bitmapHoldsItsRows(const QByteArray &header, qint64 fileSize)
{
    const auto *p = reinterpret_cast<const uchar *>(header.constData());
    if (header.size() < 26 || p[0] != 'B' || p[1] != 'M')
        return true; // not a bitmap at all: the reader refuses it
    const qint64 dataOffset = qFromLittleEndian<quint32>(p + 10);
    const qint64 infoSize = qFromLittleEndian<quint32>(p + 14);
    qint64 width, height;
    quint32 bitCount, compression = 0;
    if (infoSize == 12) { // OS/2 core header
        width = qFromLittleEndian<quint16>(p + 18);
        height = qFromLittleEndian<quint16>(p + 20);
        bitCount = qFromLittleEndian<quint16>(p + 24);
    } else {
        if (header.size() < 34)
            return true;
        width = qFromLittleEndian<qint32>(p + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(p + 22))); // negative: rows top down
        bitCount = qFromLittleEndian<quint16>(p + 28);
        compression = qFromLittleEndian<quint32>(p + 30);
    }
    enum { Rgb = 0, BitFields = 3, AlphaBitFields = 6 };
    if (compression != Rgb && compression != BitFields && compression != AlphaBitFields)
        return true;
    if (width <= 0 || height <= 0 || bitCount == 0)
        return true; // the reader refuses these
    const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
    const qint64 available = fileSize - qMax(14 + infoSize, dataOffset);
    return available >= 0 && height <= available / rowBytes;
}

// Loads the source as the format its extension names; content of another
// format under that extension is not taken.
QImage loadPicture(const QString &zrodlo)
{
    const QString extension = QFileInfo(zrodlo).suffix();
    const QByteArray format = extension.toLower().toLatin1();
    const bool bitmap = format == "bmp";
    if (!bitmap && !QImageReader::supportedImageFormats().contains(format))
        throw PlytomirError(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));

    QFile file(zrodlo);
    if (!file.open(QIODevice::ReadOnly))
        throw PlytomirError::withPath("Cannot open file %1", zrodlo);
    if (bitmap && !bitmapHoldsItsRows(file.peek(34), file.size()))
        throw invalidBitmap();
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (bitmap)
            throw invalidBitmap();
        throw PlytomirError::aboutFile(
            QStringLiteral("Picture file %1 is not valid (%2)").arg(zrodlo, reader.errorString()), zrodlo,
            PlytomirError::FileInText::Named);
    }
    return picture;
}

// libjpeg reports a fatal error through error_exit, whose default ends the
// program; ours jumps back to the encoder with the message.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void jumpBack(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->back, 1);
}

// Encodes 24-bit RGB rows into a malloc'ed buffer. Plain C on purpose: the
// error jump must not skip any destructor. Answers false with err->message set.
bool encodeRgb(const QImage &rgb, JpegError *err, char **out, size_t *outSize)
{
    FILE *memory = open_memstream(out, outSize);
    if (!memory) {
        std::snprintf(err->message, sizeof err->message, "Out of memory");
        return false;
    }
    jpeg_compress_struct cinfo{};
    cinfo.err = jpeg_std_error(&err->mgr);
    err->mgr.error_exit = jumpBack;
    if (setjmp(err->back)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(memory);
        std::free(*out);
        *out = nullptr;
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, memory);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJakosc, TRUE);
    cinfo.write_JFIF_header = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::fclose(memory) != 0) { // the buffer could not grow
        std::free(*out);
        *out = nullptr;
        std::snprintf(err->message, sizeof err->message, "Out of memory");
        return false;
    }
    return true;
}

QByteArray encodeJpeg(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        throw PlytomirError(QStringLiteral("Out of memory"));
    JpegError err{};
    char *data = nullptr;
    size_t size = 0;
    if (!encodeRgb(rgb, &err, &data, &size))
        throw PlytomirError(QString::fromLocal8Bit(err.message));
    const std::unique_ptr<char, decltype(&std::free)> owner(data, &std::free);
    return QByteArray(data, qsizetype(size));
}

// The copy of a picture; whether the destination was written. A source that
// cannot be opened gives an empty destination, a destination that cannot be
// created is passed over, and neither shows a message.
bool kopiuj(const QString &zrodlo, const QString &cel)
{
    try {
        QByteArray bytes;
        QFile in(zrodlo);
        if (in.open(QIODevice::ReadOnly)) {
            bytes = QByteArray(in.size(), Qt::Uninitialized); // the whole file at once
            bytes.truncate(qMax<qint64>(in.read(bytes.data(), bytes.size()), 0));
            in.close();
        }
        // A file without write permission is read-only for everyone, the
        // administrator too, as every write of the program treats it.
        const QFileInfo stary(cel);
        if (stary.exists() && !(stary.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
            return false;
        QFile out(cel);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        out.write(bytes);
    } catch (const std::bad_alloc &) {
        Messages::sink().fileError(QString::fromUtf8("Błąd zapisu pliku"), QString::fromUtf8("Błąd pliku"));
        return false;
    }
    return true;
}

} // namespace

qint32 nextNumber(qint32 &licznik)
{
    if (licznik == std::numeric_limits<qint32>::max())
        throw PlytomirError(QString::fromUtf8("Wyczerpano numery zdjęć: największy numer %1 jest już użyty, "
                                              "więc nowego wpisu nie można dodać.")
                                .arg(licznik));
    return ++licznik;
}

void usunPlikWpisu(const QString &path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return;
    // The desktop's rules take XDG_DATA_HOME only as an absolute path and
    // otherwise mean ~/.local/share; Qt takes a relative one as it stands
    // and would make the trash's folders in the current folder, the
    // catalogue's. For the trash it is set as the rules read it.
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    const bool wzgledny = !xdg.isEmpty() && !xdg.startsWith('/');
    if (wzgledny)
        qputenv("XDG_DATA_HOME", QFile::encodeName(QDir::homePath()) + "/.local/share");
    // A desktop keeps its trash under the user's data folder; without that
    // folder there is no desktop and no trash, and the file is removed.
    const QString dane = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const bool pulpit = !dane.isEmpty() && QFileInfo(dane).isDir();
    // Qt falls back to the trash there whatever other trash it tries, and
    // where that one cannot be made it moves the file into folders it makes
    // in the current folder: the trash is made first (owner only, as the
    // desktop's rules ask) and used only when it stands.
    const QString kosz = dane + QLatin1String("/Trash");
    if (pulpit && QDir(dane).mkdir(QStringLiteral("Trash")))
        QFile::setPermissions(kosz, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const bool wKoszu = pulpit && QFileInfo(kosz).isDir() && QFile::moveToTrash(path);
    if (wzgledny)
        qputenv("XDG_DATA_HOME", xdg);
    if (wKoszu)
        return;
    QFile::remove(path);
    // A desktop whose trash cannot be used: the files go for good, and the
    // user hears so once a run rather than finding out later.
    static bool powiedziano = false;
    if (pulpit && !powiedziano) {
        powiedziano = true;
        Messages::show(QString::fromUtf8("Nie można użyć kosza pulpitu (%1): pliki usuwanych wpisów "
                                         "(zdjęcia i pliki zawartości) są usuwane na stałe.")
                           .arg(kosz));
    }
}

QString holdEntryFile(const QString &path)
{
    const QFileInfo plik(path);
    if (!plik.exists() && !plik.isSymLink())
        return {};
    const QString held = plik.path() + QLatin1String("/.") + plik.fileName() + QLatin1String(".usuniety");
    // One left over from a run that ended before its undo was settled.
    if (QFileInfo::exists(held) || QFileInfo(held).isSymLink())
        QFile::remove(held);
    if (QFile::rename(path, held))
        return held;
    usunPlikWpisu(path);
    return {};
}

void restoreHeldFile(const QString &held, const QString &path)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink() || !QFile::rename(held, path))
        usunPlikWpisu(held);
}

bool heldPlaceFree(const QString &held, const QString &path)
{
    const QFileInfo place(path);
    if (!place.exists() && !place.isSymLink())
        return true;
    if (held.isEmpty() || !place.isFile() || place.size() != QFileInfo(held).size())
        return false;
    try {
        return LineFile::readAll(path) == LineFile::readAll(held);
    } catch (const PlytomirError &) {
        return false;
    }
}

void dropHeldFile(const QString &held, const QString &path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink() && QFile::rename(held, path))
        usunPlikWpisu(path);
    else
        usunPlikWpisu(held);
}

std::optional<QByteArray> zapiszZdjecie(const QString &katalogZdjec, const QString &wybrana, qint32 n, bool *zapisane)
{
    const QByteArray nazwa = QByteArray::number(n) + ".jpg";
    const QString cel = katalogZdjec + QString::fromLatin1(nazwa);
    bool zapisal = false;
    if (zapisane)
        *zapisane = false;
    if (!QFileInfo(wybrana).isFile())
        zapisal = kopiuj(katalogZdjec + QStringLiteral("brak.jpg"), cel);
    else if (zawiera(wybrana, QStringLiteral(".jpg")))
        zapisal = kopiuj(wybrana, cel);
    else if (zawiera(wybrana, QStringLiteral(".bmp"))) {
        konwertujNaJpg(cel, wybrana);
        zapisal = true;
    } else {
        Messages::show(QString::fromUtf8("Nieobsługiwany format pliku"));
        return std::nullopt;
    }
    if (zapisane)
        *zapisane = zapisal;
    return nazwa;
}

bool kopiujPlik(const QString &zrodlo, const QString &cel, const LineFile::BeforeReplace &beforeReplace)
{
    QByteArray bytes;
    try {
        bytes = LineFile::readAll(zrodlo);
    } catch (const std::bad_alloc &) {
        throw PlytomirError(outOfMemoryText()).located(zrodlo);
    }
    // Replaced as a whole: a copy that fails leaves no empty or half file
    // under the destination's name, and an older file of the name as it was.
    LineFile::writeAll(cel, bytes, LineFile::Previous::Drop, beforeReplace);
    return true;
}

bool zawiera(const QString &tekst, const QString &fragment)
{
    return tekst.toUpper().contains(fragment.toUpper());
}

void konwertujNaJpg(const QString &cel, const QString &zrodlo)
{
    const QByteArray jpeg = encodeJpeg(loadPicture(zrodlo));
    // Encoded in memory and replaced as a whole: a failure leaves no half
    // written picture behind, and an older file of the name stays as it was.
    LineFile::writeAll(cel, jpeg);
}
