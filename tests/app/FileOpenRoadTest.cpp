// Documents from other programs, damaged disks and odd places, opened through the Open tool as
// the user opens them: what the program can hold opens, is saved and opens again with the same
// text, as a strict XML reader reads it; what it cannot hold is refused at the open with the fault
// and its line, the file untouched; and nothing that is no regular file is waited on.

#include "AppFixture.h"

#include "ProcyraPaths.h"
#include "document/cDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString Description = QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=1]/Description");

// The shipped sample with its root net described as description, under this declaration.
QString sampleWith(const QString& description, const QString& declaration = QStringLiteral("UTF-8")) {
    QFile f(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    text.replace(QLatin1String("encoding=\"UTF-8\""), QStringLiteral("encoding=\"%1\"").arg(declaration));
    EXPECT_EQ(text.count(QLatin1String("<Description>Order handling</Description>")), 1);
    text.replace(QLatin1String("<Description>Order handling</Description>"),
                 QStringLiteral("<Description>%1</Description>").arg(description));
    return text;
}

// The sample's UTF-8 bytes with raw bytes in place of the mark "@@" in its text.
QByteArray withBytes(const QString& text, const QByteArray& bytes) {
    QByteArray out = text.toUtf8();
    const qsizetype at = out.indexOf("@@");
    EXPECT_GE(at, 0);
    return out.replace(at, 2, bytes);
}

// Text in a wide encoding: UTF-16 or UTF-32, little or big end first, with the byte-order mark.
QByteArray wide(const QString& text, int unit, bool big) {
    QByteArray out;
    const auto put = [&](char32_t c) {
        for (int k = 0; k < unit; ++k) out += char((c >> (8 * (big ? unit - 1 - k : k))) & 0xFF);
    };
    put(0xFEFF);
    if (unit == 4) {
        for (char32_t c : text.toUcs4()) put(c);
    } else {
        for (QChar c : text) put(c.unicode());
    }
    return out;
}

// The same, with the units of the mark "@@" (one unit per '@') replaced by these.
QByteArray wideWith(const QString& text, int unit, bool big, const QByteArray& units) {
    QByteArray out = wide(text, unit, big);
    const QByteArray mark = wide(QStringLiteral("@@"), unit, big).mid(unit);
    const qsizetype at = out.indexOf(mark);
    EXPECT_GE(at, 0);
    return out.replace(at, mark.size(), units);
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes this process has read so far (/proc/self/io); -1 where the system does not tell.
qint64 bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}
}  // namespace

// Declared and real encodings: each document opens, is saved and opens again with the same text,
// or is refused with the fault and its line and the file stays as it was.
TEST_F(AppTest, EveryEncodingOpensSavesAndOpensAgainOrIsRefusedWithTheFileUntouched) {
    start();
    const QString text = QStringLiteral("Café ☕ 😀 \"€\"");
    const QString twoLines = QStringLiteral("Order\nhandling @@");
    const struct {
        const char* what;
        QByteArray bytes;
        QString opens;        // the description read, when the document opens
        const char* refusal;  // else what is wrong
    } cases[] = {
        {"UTF-8", sampleWith(text).toUtf8(), text, nullptr},
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + sampleWith(text).toUtf8(), text, nullptr},
        {"UTF-16 little end first", wide(sampleWith(text, QStringLiteral("UTF-16")), 2, false), text, nullptr},
        {"UTF-16 big end first", wide(sampleWith(text, QStringLiteral("UTF-16")), 2, true), text, nullptr},
        {"UTF-32", wide(sampleWith(text, QStringLiteral("UTF-32")), 4, false), text, nullptr},
        {"UTF-8 declared as UTF-16", sampleWith(text, QStringLiteral("UTF-16")).toUtf8(), text, nullptr},
        {"UTF-16 declared as UTF-8", wide(sampleWith(text), 2, true), text, nullptr},
        {"UTF-8 declared as Latin-1: read as Latin-1", sampleWith(text, QStringLiteral("ISO-8859-1")).toUtf8(),
         QString::fromLatin1(text.toUtf8()), nullptr},
        {"an invalid byte in a text declared as UTF-16",
         withBytes(sampleWith(twoLines, QStringLiteral("UTF-16")), "\xFF"),
         {},
         "Invalid UTF-8 byte sequence (line 2): the text declares utf-16 but is not in it, and is read as UTF-8"},
        {"an invalid byte in a comment",
         withBytes(sampleWith(QStringLiteral("Order\nhandling<!-- @@ -->")), "\xC3\x28"),
         {},
         "Invalid UTF-8 byte sequence (line 2)"},
        {"an invalid byte in an attribute",
         withBytes(sampleWith(QStringLiteral("Order handling"))
                       .replace(QLatin1String("<Nets>"), QLatin1String("<Nets\nnote=\"@@\">")),
                   "\xED\xA0\x80"),
         {},
         "Invalid UTF-8 byte sequence (line 2)"},
        {"a lone surrogate in UTF-16",
         wideWith(sampleWith(twoLines, QStringLiteral("UTF-16")), 2, false, QByteArray("\x00\xD8", 2)),
         {},
         "Invalid UTF-16 sequence (line 2)"},
        {"a value past U+10FFFF in UTF-32",
         wideWith(sampleWith(twoLines, QStringLiteral("UTF-32")), 4, false, QByteArray("\x00\x00\x11\x00", 4)),
         {},
         "Invalid UTF-32 sequence (line 2)"},
        {"a surrogate in UTF-32",
         wideWith(sampleWith(twoLines, QStringLiteral("UTF-32")), 4, true, QByteArray("\x00\x00\xDF\xFF", 4)),
         {},
         "Invalid UTF-32 sequence (line 2)"},
        {"a control character in a text",
         withBytes(sampleWith(twoLines), "\x1B"),
         {},
         "Character U+001B is not allowed in XML (line 2)"},
        {"a reference to a control character",
         sampleWith(QStringLiteral("Order\nhandling &#7;")).toUtf8(),
         {},
         "The reference &#7; names a character that XML does not allow (line 2)"},
    };
    const QDir folder(root.filePath(QStringLiteral("docs")));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QDir::cleanPath(writeFile(QStringLiteral("docs/%1.qmf").arg(++n), c.bytes));
        const QStringList files = folder.entryList(QDir::Files);
        const qsizetype told = driver->messages().size();
        if (c.refusal) {
            driver->answerOpenFile(path).answerMessage(MsgResult::Ok);
            click(QStringLiteral("ID_Open"));
            ASSERT_EQ(driver->messages().size(), told + 1);
            const QString said = driver->messages().last().message.text;
            EXPECT_TRUE(said.contains(QStringLiteral("The file '%1' is not a well-formed XML document: %2")
                                          .arg(cApplication::FileIdentity(path), QString::fromUtf8(c.refusal))))
                << said.toStdString();
            EXPECT_EQ(app().Documents.Count(), 0);
            EXPECT_EQ(contentOf(path), c.bytes);
            EXPECT_EQ(folder.entryList(QDir::Files), files);
            continue;
        }
        openThroughDialog(path);
        ASSERT_EQ(driver->messages().size(), told);
        ASSERT_EQ(app().Documents.Count(), 1);
        cDocument& doc = *app().ActiveDocument();
        EXPECT_EQ(doc.Definition().selectSingleNode(Description).text(), c.opens);
        doc.MarkChanged();
        click(QStringLiteral("ID_Save"));
        ASSERT_FALSE(doc.IsChanged());
        const QByteArray saved = contentOf(path);
        EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><BPDefinition>"));
        // A strict reader reads every byte of it.
        QXmlStreamReader strict(saved);
        while (!strict.atEnd()) strict.readNext();
        EXPECT_FALSE(strict.hasError()) << strict.errorString().toStdString();
        closeActive();
        openThroughDialog(path);
        ASSERT_EQ(app().Documents.Count(), 1);
        EXPECT_EQ(app().ActiveDocument()->Definition().selectSingleNode(Description).text(), c.opens);
        closeActive();
        EXPECT_EQ(driver->messages().size(), told);
    }
}

// Stands by a pipe while the program opens it: should the open (or a second open after it) wait
// for a writer, or a read wait for more, the guard ends the wait after a few seconds, by closing
// the pipe's one writer and opening and closing another, and says so. A regression fails the test
// instead of hanging it.
class PipeGuard {
public:
    PipeGuard(const QString& pipe, int writer) : path_(QFile::encodeName(pipe)), writer_(writer) {
        thread_ = std::thread([this] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!done_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (std::chrono::steady_clock::now() < until) continue;
                if (const int fd = writer_.exchange(-1); fd >= 0) {
                    ::close(fd);
                    waited_ = true;
                }
                if (const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                    ::close(fd);  // a reader waited in the open: now it reads an end
                    waited_ = true;
                }
            }
        });
    }
    ~PipeGuard() { stop(); }
    // Stops the guard; whether it had to end a wait. The writer, unless closed, is the caller's.
    bool stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return waited_;
    }
    int writer() const { return writer_; }

private:
    QByteArray path_;
    std::atomic<int> writer_;
    std::atomic<bool> done_{false}, waited_{false};
    std::thread thread_;
};

// A named pipe (with a writer that stays, or with none), a folder or a device is refused at once
// with what it is; nothing is read from it and nothing waits on it (a second open of a pipe would
// wait for a writer for ever, a read of one whose writer stays for more).
TEST_F(AppTest, APipeAFolderOrADeviceIsRefusedAtOnceAndNothingWaitsOnIt) {
    start();
    const QString pipe = root.filePath(QStringLiteral("docs/pipe.qmf"));
    const QString lonePipe = root.filePath(QStringLiteral("docs/lone-pipe.qmf"));
    QDir().mkpath(QFileInfo(pipe).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(lonePipe).constData(), 0600), 0);
    // A writer that stays: the pipe holds a whole document and never ends.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const QByteArray document = sampleWith(QStringLiteral("Order handling")).toUtf8();
    // Room for the whole sample, which is larger than a pipe holds by default.
    ASSERT_GE(::fcntl(writer, F_SETPIPE_SZ, int(document.size())), document.size());
    ASSERT_EQ(::write(writer, document.constData(), size_t(document.size())), document.size());
    const QString folder = root.filePath(QStringLiteral("docs/folder.qmf"));
    QDir().mkpath(folder);

    const QString notRegular =
        QStringLiteral("Not a regular file (a named pipe, a socket or a device), which cannot be read");
    const struct {
        const char* what;
        QString path;
        QString why;
        int writer;
    } cases[] = {
        {"a named pipe holding a document", pipe, notRegular, writer},
        {"a named pipe with no writer", lonePipe, notRegular, -1},
        {"a folder", folder, QStringLiteral("A folder, not a file"), -1},
        {"a device that never ends", QStringLiteral("/dev/zero"), notRegular, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype told = driver->messages().size();
        PipeGuard guard(c.path, c.writer);
        driver->answerOpenFile(c.path).answerMessage(MsgResult::Ok);
        click(QStringLiteral("ID_Open"));
        QCoreApplication::processEvents();  // what the open left for later runs too
        ASSERT_FALSE(guard.stop()) << "the open waited on it";
        ASSERT_EQ(driver->messages().size(), told + 1);
        const QString said = driver->messages().last().message.text;
        EXPECT_TRUE(said.contains(
            QStringLiteral("The file '%1' cannot be opened: %2").arg(cApplication::FileIdentity(c.path), c.why)))
            << said.toStdString();
        EXPECT_EQ(app().Documents.Count(), 0);
    }
    // The pipe still holds every byte: nothing read it.
    QByteArray left(document.size() + 1, '\0');
    EXPECT_EQ(::read(writer, left.data(), size_t(left.size())), document.size());
    ::close(writer);
    // A regular file opens after them as ever.
    openThroughDialog(writeDocument(QStringLiteral("docs/good.qmf")));
    EXPECT_EQ(app().Documents.Count(), 1);
}

// A large file that is no XML is refused with its first megabyte, the rest never read; one that
// the parser refuses near its end costs one read: its fault is named without reading it again.
TEST_F(AppTest, ALargeFileThatIsNoXmlIsRefusedForTheCostOfItsParse) {
    start();
    const qint64 piece = XmlDocument::DigestPiece;
    const qint64 size = 48 * piece;
    // Minutes of a meeting, a line at a time.
    QByteArray minutes;
    minutes.reserve(size);
    for (int n = 1; minutes.size() < size; ++n) minutes += "Item " + QByteArray::number(n) + " was agreed.\n";
    // A document whose root is never closed: "</Nets>" closes nothing.
    QByteArray cut = sampleWith(QStringLiteral("Order handling")).toUtf8();
    cut.truncate(cut.indexOf("</BPDefinition>"));
    cut += "<Notes>";
    while (cut.size() < size) cut += "A note of the day &amp; its reply.\n";
    cut += "</Nets>\n";
    const qint64 cutLine = cut.count('\n');
    const struct {
        const char* what;
        QByteArray bytes;
        QString refusal;
        qint64 mostRead;
    } cases[] = {
        {"minutes", minutes, QStringLiteral("Text before the root element (line 1)"), 2 * piece},
        {"a document cut short", cut, QStringLiteral("Start-end tags mismatch (line %1)").arg(cutLine),
         cut.size() + 2 * piece},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(QStringLiteral("docs/%1.qmf").arg(QLatin1String(c.what)), c.bytes);
        const qsizetype told = driver->messages().size();
        const qint64 before = bytesRead();
        driver->answerOpenFile(path).answerMessage(MsgResult::Ok);
        click(QStringLiteral("ID_Open"));
        const qint64 read = bytesRead() - before;
        ASSERT_EQ(driver->messages().size(), told + 1);
        const QString said = driver->messages().last().message.text;
        EXPECT_TRUE(said.contains(QStringLiteral("The file '%1' is not a well-formed XML document: %2")
                                      .arg(cApplication::FileIdentity(path), c.refusal)))
            << said.toStdString();
        EXPECT_EQ(app().Documents.Count(), 0);
        EXPECT_EQ(contentOf(path), c.bytes);
        // What the open read, and what the settings take.
        if (before >= 0) {
            EXPECT_LE(read, c.mostRead);
        }
    }
}
