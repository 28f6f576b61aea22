#pragma once
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <functional>

// Runs `act` on the next modal dialog named `name` once it is shown; a failed
// check inside rejects the dialog so that the test never waits on it.
inline void onModal(const QString &name, std::function<void(QDialog *)> act)
{
    QTimer::singleShot(20, [=] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != name)
            return onModal(name, act);
        act(d);
        if (QTest::currentTestFailed() && d->isVisible())
            d->reject();
    });
}
