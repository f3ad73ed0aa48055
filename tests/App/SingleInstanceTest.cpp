#include "SingleInstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include <sys/stat.h>

using namespace dabswell;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondLaunchHandsOverToTheFirst() {
        QTemporaryDir dir;
        const QString path = dir.filePath("dabswell.socket");
        SingleInstance first(path);
        QVERIFY(!first.handOverToRunningInstance(200)); // nobody there yet
        QVERIFY(first.listen());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0077, 0u); // the owner only

        QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
        bool handedOver = false;
        std::thread second([&] { handedOver = SingleInstance(path).handOverToRunningInstance(); });
        QTRY_COMPARE(reopen.count(), 1);
        second.join();
        QVERIFY(handedOver);
    }

    void staleSocketIsReplaced() {
        QTemporaryDir dir;
        const QString path = dir.filePath("dabswell.socket");
        {
            SingleInstance crashed(path);
            QVERIFY(crashed.listen());
        }
        QVERIFY(!SingleInstance(path).handOverToRunningInstance(200));
        SingleInstance next(path);
        QVERIFY(next.listen());
    }

    void aPlainFileIsNeverTreatedAsTheServer() {
        QTemporaryDir dir;
        const QString path = dir.filePath("dabswell.socket");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(!SingleInstance(path).handOverToRunningInstance(200));
        QVERIFY(!SingleInstance(path).listen()); // and is not deleted
        QVERIFY(QFile::exists(path));
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
