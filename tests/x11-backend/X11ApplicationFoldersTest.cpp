// Desktop entries as application bundles: which entries count as real applications, and what
// they say about themselves. Needs no X session.
#include "Platform/X11/X11ApplicationFolders.h"

#include <QtTest>

using namespace dabswell;

class X11ApplicationFoldersTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    QString write(const QString& name, const QString& body) {
        const QString path = home_.filePath("applications/" + name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(body.toUtf8());
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY(QDir(home_.path()).mkpath("applications"));
        // GIO reads the folders once: only this one, before first use.
        qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", home_.filePath("none").toLocal8Bit());
    }

    void onlyRealApplicationEntriesCount_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("real");
        const QString head = "[Desktop Entry]\nName=Thing\n";
        QTest::newRow("application") << "a.desktop" << head + "Type=Application\nExec=true\n"
                                     << true;
        QTest::newRow("hidden") << "b.desktop"
                                << head + "Type=Application\nExec=true\nHidden=true\n"
                                << false;
        QTest::newRow("no display")
            << "c.desktop" << head + "Type=Application\nExec=true\nNoDisplay=true\n"
            << false;
        QTest::newRow("link") << "d.desktop" << head + "Type=Link\nURL=https://example.org\n"
                              << false;
        QTest::newRow("try exec missing")
            << "e.desktop"
            << head + "Type=Application\nExec=true\nTryExec=/nonexistent/dabswell-none\n"
            << false;
        QTest::newRow("no exec") << "f.desktop" << head + "Type=Application\n" << false;
        QTest::newRow("not an entry") << "g.txt" << head + "Type=Application\nExec=true\n" << false;
    }
    void onlyRealApplicationEntriesCount() {
        QFETCH(QString, name);
        QFETCH(QString, body);
        QFETCH(bool, real);
        const QString path = write(name, body);
        QCOMPARE(x11::X11ApplicationFolders::isApplicationEntry(path), real);
        x11::X11ApplicationFolders folders;
        const auto entries = folders.listEntries();
        QVERIFY(entries);
        const auto it = std::find_if(entries->begin(), entries->end(),
                                     [&](const auto& e) { return e.name == name; });
        QVERIFY(it != entries->end());
        QCOMPARE(it->path, path);
        QCOMPARE(it->isApplication, real);
    }

    // The name in the user's language where the entry has one, whatever the process locale.
    void bundleInfoGivesNameAndProgram_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("German") << QByteArray("de") << "Betrachter";
        QTest::newRow("Austrian German") << QByteArray("de_AT.UTF-8") << "Betrachter";
        QTest::newRow("French, no translation") << QByteArray("fr") << "Viewer";
        QTest::newRow("untranslated") << QByteArray("C") << "Viewer";
    }
    void bundleInfoGivesNameAndProgram() {
        QFETCH(QByteArray, language);
        QFETCH(QString, name);
        const QByteArray before = qgetenv("LANGUAGE");
        qputenv("LANGUAGE", language);
        const QString path = write("org.example.Viewer.desktop",
                                   "[Desktop Entry]\nType=Application\nName=Viewer\n"
                                   "Name[de]=Betrachter\nExec=/usr/bin/env --opt %U\n");
        x11::X11ApplicationFolders folders;
        const auto info = folders.bundleInfo(path);
        qputenv("LANGUAGE", before);
        QVERIFY(info);
        QCOMPARE(info->displayName.value_or("(none)"), name);
        QCOMPARE(info->executable.value_or("(none)"), QStringLiteral("env"));
        QVERIFY(!folders.bundleInfo(home_.filePath("applications/missing.desktop")));
    }

    // Reading a huge file would hold up the caller, and no real entry is that big.
    void oversizedEntryIsNoApplication() {
        const QString path =
            write("huge.desktop", "[Desktop Entry]\nType=Application\nExec=true\nName=" +
                                      QString(2 * 1024 * 1024, QLatin1Char('x')) + "\n");
        QVERIFY(!x11::X11ApplicationFolders::isApplicationEntry(path));
        x11::X11ApplicationFolders folders;
        QVERIFY(!folders.bundleInfo(path));
    }
};

QTEST_GUILESS_MAIN(X11ApplicationFoldersTest)
#include "X11ApplicationFoldersTest.moc"
