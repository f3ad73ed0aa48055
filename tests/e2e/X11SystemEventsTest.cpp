#include "Platform/X11/X11SystemEvents.h"
#include "Platform/X11/DesktopEntries.h"
#include "Platform/X11/RunningProcesses.h"
#include "Platform/X11/XConnection.h"
#include "support/XSession.h"

#include <QtTest>

using namespace dabswell;
using namespace std::chrono_literals;

class X11SystemEventsTest : public QObject {
    Q_OBJECT

    test::XSession session_;
    QTemporaryDir dataHome_;
    std::unique_ptr<x11::XConnection> x_;
    std::unique_ptr<x11::X11SystemEvents> events_;

    QString client() const { return qEnvironmentVariable("DABSWELL_TEST_CLIENT"); }

    std::optional<x11::XWindowInfo> waitForTitle(const QString& title) {
        std::optional<x11::XWindowInfo> found;
        x_->waitUntil(
            [&] {
                for (const auto& w : x_->windows())
                    if (w.title == title)
                        found = w;
                return found.has_value();
            },
            10s);
        return found;
    }
    QString processNameOf(qint64 pid) {
        for (const auto& p : x11::RunningProcesses::snapshot(*x_))
            if (p.pid == pid)
                return p.name;
        return {};
    }
    bool waitForDesktop(std::uint32_t d) {
        return x_->waitUntil([&] { return x_->currentDesktop() == d; }, 2s);
    }

private slots:
    void initTestCase() {
        // GIO reads the application folders once; they must be in place before first use.
        QVERIFY(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        QVERIFY2(session_.start(), qPrintable(session_.error()));
        x_ = x11::XConnection::open(session_.display().toLocal8Bit());
        QVERIFY(x_);
        events_ = std::make_unique<x11::X11SystemEvents>(*x_);
    }

    void desktopKeysMoveOneDesktopAndStopAtTheEnds() {
        QVERIFY(x_->requestDesktop(0));
        QVERIFY(waitForDesktop(0));
        QVERIFY(events_->keyCode(123, true, false, false, false).ok);
        QTest::qWait(100);
        QCOMPARE(x_->currentDesktop(), 0u);
        for (std::uint32_t d = 1; d <= 3; ++d) {
            QVERIFY(events_->keyCode(124, true, false, false, false).ok);
            QVERIFY(waitForDesktop(d));
        }
        QVERIFY(events_->keyCode(124, true, false, false, false).ok);
        QTest::qWait(100);
        QCOMPARE(x_->currentDesktop(), 3u);
        QVERIFY(events_->keyCode(123, true, false, false, false).ok);
        QVERIFY(waitForDesktop(2));
    }

    void commandWClosesTheFrontWindow() {
        QProcess* p = session_.startClient(client(), {"--window-title", "Close me"});
        QVERIFY(p);
        const auto w = waitForTitle("Close me");
        QVERIFY(w);
        QVERIFY(x_->waitUntil([&] { return x_->activeWindow() == w->id; }, 5s));
        QVERIFY(events_->keyCode(13, false, false, false, true).ok);
        QVERIFY(p->waitForFinished(5000));
        QVERIFY(x_->waitUntil([&] { return !x_->window(w->id); }, 2s));
    }

    void focusFindsWindowsOnOtherDesktopsAndMinimised_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("minimise");
        QTest::newRow("exact") << "Report — Q3"
                               << "Report — Q3"
                               << "exact|Report — Q3" << false;
        QTest::newRow("case") << "Report — Q4"
                              << "report — q4"
                              << "exact-ci|Report — Q4" << true;
        QTest::newRow("substring") << "Notes (draft)"
                                   << "DRAFT"
                                   << "substring|Notes (draft)" << false;
        QTest::newRow("quotes") << R"(say "hi" \ 'there')"
                                << R"("HI" \ 'THERE')"
                                << R"(substring|say "hi" \ 'there')" << true;
        QTest::newRow("non-ascii") << "Ünïcødé Straße"
                                   << "ünïcødé straße"
                                   << "exact-ci|Ünïcødé Straße" << false;
        QTest::newRow("shell text") << "$(touch x); `id`"
                                    << "$(touch x); `id`"
                                    << "exact|$(touch x); `id`" << true;
    }
    void focusFindsWindowsOnOtherDesktopsAndMinimised() {
        QFETCH(QString, title);
        QFETCH(QString, query);
        QFETCH(QString, reply);
        QFETCH(bool, minimise);
        QVERIFY(x_->requestDesktop(1));
        QVERIFY(waitForDesktop(1));
        QProcess* p = session_.startClient(client(), {"--window-title", title});
        QVERIFY(p);
        const auto w = waitForTitle(title);
        QVERIFY(w);
        QCOMPARE(w->desktop, 1u);
        if (minimise) {
            QVERIFY(x_->requestMinimize(w->id));
            QVERIFY(x_->waitUntil([&] { return x_->window(w->id)->hidden; }, 2s));
        }
        QVERIFY(x_->requestDesktop(3));
        QVERIFY(waitForDesktop(3));

        const auto r = events_->focusWindow(processNameOf(p->processId()), query);
        QVERIFY2(r.ok, qPrintable(r.text));
        QCOMPARE(r.text, reply);
        QVERIFY(x_->waitUntil([&] { return x_->activeWindow() == w->id; }, 2s));
        QCOMPARE(x_->currentDesktop(), 1u);
        QVERIFY(!x_->window(w->id)->hidden);
        p->terminate();
        QVERIFY(p->waitForFinished(5000));
    }

    void focusAndDumpReportNoMatchAndUnknownProcesses() {
        QProcess* p = session_.startClient(client(), {"--window-title", "Alpha", "--count", "2"});
        QVERIFY(p);
        QVERIFY(waitForTitle("Alpha 1"));
        const QString name = processNameOf(p->processId());
        QCOMPARE(events_->focusWindow(name, "Gamma").text, QStringLiteral("no_match|"));
        const auto dump = events_->windowNames(name);
        QVERIFY(dump.ok);
        QVERIFY(dump.text.contains("  | Alpha 0\n"));
        QVERIFY(dump.text.contains("  | Alpha 1\n"));
        QVERIFY(!events_->focusWindow("No Such Process", "x").ok);
        QVERIFY(!events_->windowNames("No Such Process").ok);
        QVERIFY(events_->probe().ok);
        p->terminate();
        QVERIFY(p->waitForFinished(5000));
    }

    void runningProcessesAreMatchedToDesktopEntries() {
        QDir(dataHome_.path()).mkpath("applications");
        QFile entry(dataHome_.filePath("applications/org.dabswell.Probe.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Probe Client\n"
                                   "Exec=%1 --window-title Probe\n")
                        .arg(client())
                        .toUtf8());
        entry.close();
        QProcess* term = session_.startClient("xterm", {"-T", "matched term"});
        QProcess* probe = session_.startClient(client(), {"--window-title", "Probe"});
        QVERIFY(term && probe);
        QVERIFY(waitForTitle("matched term") && waitForTitle("Probe"));
        std::map<qint64, x11::RunningProcess> byPid;
        for (auto& p : x11::RunningProcesses::snapshot(*x_))
            byPid[p.pid] = p;
        QVERIFY(byPid.count(term->processId()) && byPid.count(probe->processId()));
        QCOMPARE(byPid[term->processId()].bundleId, QStringLiteral("debian-xterm"));
        QCOMPARE(byPid[probe->processId()].bundleId, QStringLiteral("org.dabswell.Probe"));
        QCOMPARE(byPid[probe->processId()].name, QStringLiteral("Probe Client"));
        QVERIFY(byPid[probe->processId()].regular);
        term->terminate();
        probe->terminate();
    }
};

QTEST_GUILESS_MAIN(X11SystemEventsTest)
#include "X11SystemEventsTest.moc"
