// What the scan of installed applications reads from real desktop entries through the X11
// backend: which entries are launchable applications, their names and their theme icons.
// Needs no X session.
#include "Managers/InstalledAppsProvider.h"
#include "Platform/Log.h"
#include "Platform/X11/DesktopEntries.h"
#include "Platform/X11/X11ApplicationFolders.h"

#include <QIcon>
#include <QImage>
#include <QtTest>

using namespace dabswell;

class X11ApplicationEntryReaderTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    QString write(const QString& relative, const QString& body) {
        const QString path = home_.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(body.toUtf8());
        return path;
    }
    QString writeIcon(const QString& relative, int size, QColor color) {
        const QString path = home_.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(color);
        image.save(path);
        return path;
    }
    std::optional<ApplicationEntryInfo> read(const QString& path) {
        x11::X11ApplicationFolders folders;
        return folders.entryReader(18)->read(path);
    }

private slots:
    void initTestCase() {
        // GLib reads these once, before first use.
        qputenv("XDG_DATA_HOME", home_.filePath("user").toLocal8Bit());
        qputenv("XDG_DATA_DIRS",
                (home_.filePath("sys1") + ":" + home_.filePath("sys2")).toLocal8Bit());
        qputenv("LANGUAGE", "de");
        const QString theme = "index.theme";
        write("user/icons/hicolor/" + theme,
              "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,48x48/apps\n\n"
              "[16x16/apps]\nSize=16\nType=Threshold\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
        writeIcon("user/icons/hicolor/16x16/apps/dabswell-test-small.png", 16, Qt::red);
        writeIcon("user/icons/hicolor/48x48/apps/dabswell-test-small.png", 48, Qt::blue);
        writeIcon("user/icons/hicolor/48x48/apps/dabswell-test-big.png", 48, Qt::blue);
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }

    void scanRootsLetTheUserFolderWin() {
        x11::X11ApplicationFolders folders;
        QCOMPARE(folders.scanRoots(), QStringList({home_.filePath("sys2/applications"),
                                                   home_.filePath("sys1/applications"),
                                                   home_.filePath("user/applications")}));
    }

    void onlyLaunchableApplicationsAreRead_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("listed");
        const QString head = "[Desktop Entry]\nName=Thing\n";
        QTest::newRow("application") << head + "Type=Application\nExec=true\n" << true;
        QTest::newRow("hidden") << head + "Type=Application\nExec=true\nHidden=true\n" << false;
        QTest::newRow("no display") << head + "Type=Application\nExec=true\nNoDisplay=true\n"
                                    << false;
        QTest::newRow("link") << head + "Type=Link\nURL=https://example.org\n" << false;
        QTest::newRow("try exec missing")
            << head + "Type=Application\nExec=true\nTryExec=/nonexistent/dabswell-none\n"
            << false;
        QTest::newRow("no program") << head + "Type=Application\n" << false;
        QTest::newRow("not an entry") << QString("just text\n") << false;
    }
    void onlyLaunchableApplicationsAreRead() {
        QFETCH(QString, body);
        QFETCH(bool, listed);
        const QString path = write(QString("apps/%1.desktop").arg(QTest::currentDataTag()), body);
        QCOMPARE(read(path).has_value(), listed);
    }

    void names_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<std::optional<QString>>("localized");
        QTest::addColumn<std::optional<QString>>("name");
        using O = std::optional<QString>;
        const QString both = "Name=Viewer\nName[de]=Betrachter\n";
        QTest::newRow("translated") << QByteArray("de") << both << O("Betrachter") << O("Viewer");
        QTest::newRow("regional") << QByteArray("de_DE.UTF-8") << both << O("Betrachter")
                                  << O("Viewer");
        QTest::newRow("other language") << QByteArray("fr") << both << O("Viewer") << O("Viewer");
        QTest::newRow("untranslated") << QByteArray("de") << "Name=Viewer\n"
                                      << O("Viewer") << O("Viewer");
        QTest::newRow("empty translation") << QByteArray("de") << "Name=Viewer\nName[de]=\n"
                                           << O("") << O("Viewer");
        QTest::newRow("no name") << QByteArray("de") << "" << O() << O();
    }
    void names() {
        QFETCH(QByteArray, language);
        QFETCH(QString, keys);
        QFETCH(std::optional<QString>, localized);
        QFETCH(std::optional<QString>, name);
        qputenv("LANGUAGE", language);
        const QString path = write(QString("names/%1.desktop").arg(QTest::currentDataTag()),
                                   "[Desktop Entry]\nType=Application\nExec=true\n" + keys);
        const auto info = read(path);
        qputenv("LANGUAGE", "de");
        QVERIFY(info);
        QCOMPARE(info->localizedName.value_or("(none)"), localized.value_or("(none)"));
        QCOMPARE(info->name.value_or("(none)"), name.value_or("(none)"));
    }

    // A huge entry is passed over and a long name cut, each with a line saying so, so that
    // neither holds up the picker that lists them.
    void oversizedTextsAreBounded() {
        QStringList lines;
        const auto previous = Log::setSink([&](Log::Stream, const QString& l) { lines << l; });
        const QString head = "[Desktop Entry]\nType=Application\nExec=true\n";
        const QString huge = write("bounded/huge.desktop",
                                   head + "Name=" + QString(2 * 1024 * 1024, QLatin1Char('x')));
        const QString longName = QString(300, QLatin1Char('n'));
        const QString cut = write("bounded/long.desktop", head + "Name=" + longName + "\n" +
                                                              "Icon=" + QString(5000, 'i') + "\n");
        const auto hugeInfo = read(huge);
        const auto cutInfo = read(cut);
        Log::setSink(previous);
        QVERIFY(!hugeInfo);
        QVERIFY(cutInfo);
        const QString kept = longName.left(x11::DesktopEntries::kMaxNameLength);
        QCOMPARE(cutInfo->localizedName.value_or("(none)"), kept);
        QCOMPARE(cutInfo->name.value_or("(none)"), kept);
        QCOMPARE(lines,
                 QStringList({"Desktop entry " + huge + " is larger than 1048576 bytes, skipped",
                              "Desktop entry " + cut + ": Name longer than 256 characters, cut"}));
    }

    // A menu editor's Hidden or NoDisplay copy in the user's folder hides the system's entry.
    void userCopyHidesTheSystemEntry() {
        const QString entry = "[Desktop Entry]\nType=Application\nExec=true\nName=%1\n%2";
        write("sys1/applications/dabswell-vim.desktop", entry.arg("Vim", ""));
        write("user/applications/dabswell-vim.desktop", entry.arg("Vim", "Hidden=true\n"));
        write("sys2/applications/dabswell-display.desktop", entry.arg("Display", ""));
        write("user/applications/dabswell-display.desktop",
              entry.arg("Display", "NoDisplay=true\n"));
        write("sys2/applications/dabswell-kept.desktop", entry.arg("Kept", ""));
        x11::X11ApplicationFolders folders;
        const auto apps =
            InstalledAppsProvider::scan(folders.scanRoots(), *folders.entryReader(18));
        QStringList ids;
        for (const auto& app : apps)
            ids << app.id;
        QCOMPARE(ids, QStringList({"dabswell-kept"}));
    }

    void iconsComeFromTheThemeAtTheNearestSize() {
        const QString entry = "[Desktop Entry]\nType=Application\nExec=true\nName=I\nIcon=%1\n";
        const auto small = read(write("icons/small.desktop", entry.arg("dabswell-test-small")));
        QVERIFY(small);
        QCOMPARE(small->icon.size(), QSize(18, 18));
        QCOMPARE(small->icon.pixelColor(9, 9), QColor(Qt::red)); // 16 px is nearer to 18 than 48
        const auto big = read(write("icons/big.desktop", entry.arg("dabswell-test-big")));
        QCOMPARE(big->icon.size(), QSize(18, 18));
        QCOMPARE(big->icon.pixelColor(9, 9), QColor(Qt::blue));
        const QString file = writeIcon("loose/picture.png", 32, Qt::green);
        const auto byPath = read(write("icons/path.desktop", entry.arg(file)));
        QCOMPARE(byPath->icon.size(), QSize(18, 18));
        QCOMPARE(byPath->icon.pixelColor(9, 9), QColor(Qt::green));
    }

    // The generic application icon stands in; without one in any theme there is no icon.
    void missingIconFallsBackToTheGenericOne() {
        const QString entry = "[Desktop Entry]\nType=Application\nExec=true\nName=I\n%1";
        const auto none = read(write("generic/none.desktop", entry.arg("Icon=dabswell-no-such\n")));
        QVERIFY(none);
        QVERIFY(none->icon.isNull());
        writeIcon("user/icons/hicolor/16x16/apps/application-x-executable.png", 16, Qt::yellow);
        const auto generic = read(write("generic/generic.desktop", entry.arg("")));
        QCOMPARE(generic->icon.pixelColor(9, 9), QColor(Qt::yellow));
        const auto missing =
            read(write("generic/missing.desktop", entry.arg("Icon=dabswell-no-such\n")));
        QCOMPARE(missing->icon.pixelColor(9, 9), QColor(Qt::yellow));
    }
};

QTEST_MAIN(X11ApplicationEntryReaderTest)
#include "X11ApplicationEntryReaderTest.moc"
