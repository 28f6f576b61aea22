#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

// The working notice window: a borderless, always-on-top box with a message
// line and a gauge, shown by long operations (exports, printouts).
class FormShowMsg : public QWidget
{
    Q_OBJECT
public:
    static FormShowMsg *instance();
    explicit FormShowMsg(QWidget *parent = nullptr);

    // Shows the message centred on the screen above all windows.
    void start(const QString &message);
    // Gauge 0..100; the interface is repainted.
    void progress(int percent);
    void finish();
    QString message() const;
    int percent() const;

private:
    QLabel *m_label;
    QProgressBar *m_bar;
};
