#include "platform/ByteStream.h"
#include "platform/PictureFile.h"
#include "platform/RegularFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <unistd.h>

// A pipe nobody writes to, a device without end and a folder are refused at once by every way
// of opening a file from outside (a reader that opened the pipe would never come back).
TEST(RegularFile, PipesDevicesAndFoldersAreRefusedWithoutReading)
{
    gctest::ScratchDir dir;
    for (const QString& path : gctest::notRegularFiles(dir)) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(gc::isRegularFile(path));
        QFile f;
        EXPECT_FALSE(gc::openRegularFile(f, path));
        EXPECT_FALSE(f.isOpen());
        EXPECT_EQ(gc::openRegularFd(path), -1);
        QByteArray out = "keep";
        EXPECT_FALSE(gc::readWholeFile(path, out, 1 << 20));
        EXPECT_EQ(out, "keep");
        gc::PictureFile picture(path);
        EXPECT_FALSE(picture.opened());
        EXPECT_TRUE(picture.read().isNull());
    }
    EXPECT_FALSE(gc::isRegularFile(dir.file(QStringLiteral("missing"))));
    EXPECT_FALSE(gc::isRegularFile(QString()));
}

TEST(RegularFile, ARegularFileOpensAndReadsBlocking)
{
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("a.bin"), "bytes");
    QFile f;
    ASSERT_TRUE(gc::openRegularFile(f, dir.file(QStringLiteral("a.bin"))));
    EXPECT_FALSE(f.isSequential());
    EXPECT_EQ(f.size(), 5);
    EXPECT_EQ(f.readAll(), "bytes");
    // Opening again closes the first file.
    ASSERT_TRUE(gc::openRegularFile(f, dir.file(QStringLiteral("a.bin"))));
    EXPECT_EQ(f.read(2), "by");

    const int fd = gc::openRegularFd(dir.file(QStringLiteral("a.bin")));
    ASSERT_GE(fd, 0);
    char b[8];
    EXPECT_EQ(::read(fd, b, sizeof b), 5);
    ::close(fd);
}

// Pictures decode as a reader of the path decodes them: by the name's suffix, then by their
// content (a PNG named ".jpg"); a format the content does not tell (TGA) by the suffix.
TEST(RegularFile, PictureFileDecodesAsTheNameSays)
{
    gctest::ScratchDir dir;
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(0xFF102030u);
    ASSERT_TRUE(img.save(dir.file(QStringLiteral("p.png")), "PNG"));
    ASSERT_TRUE(img.save(dir.file(QStringLiteral("png.jpg")), "PNG"));
    const bool tga = img.save(dir.file(QStringLiteral("p.tga")), "TGA");
    for (const char* name : {"p.png", "png.jpg", "p.tga"}) {
        if (!tga && std::string(name) == "p.tga")
            continue;
        const QString path = dir.file(QString::fromLatin1(name));
        gc::PictureFile file(path);
        EXPECT_TRUE(file.opened()) << name;
        EXPECT_EQ(file.reader().size(), QImageReader(path).size()) << name;
        const QImage got = file.read();
        EXPECT_EQ(got.size(), QSize(3, 2)) << name;
        EXPECT_EQ(got.isNull() ? 0u : got.pixel(1, 1), 0xFF102030u) << name;
    }
}

// Kernel files say size 0 and still hold bytes: they are read to their end, and never past
// the cap.
TEST(RegularFile, WholeFileReadsAreHeldToTheCapWhateverTheSizeSays)
{
    QByteArray out;
    ASSERT_TRUE(gc::readWholeFile(QStringLiteral("/proc/self/status"), out, 1 << 20));
    EXPECT_TRUE(out.startsWith("Name:"));
    QByteArray kept = "keep";
    EXPECT_FALSE(gc::readWholeFile(QStringLiteral("/proc/self/status"), kept, 16));
    EXPECT_EQ(kept, "keep");
}
