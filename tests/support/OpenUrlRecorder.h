#pragma once
// The desktop's browser as a test double: while the object lives, every file the program asks
// QDesktopServices to open is recorded here instead of being handed to the desktop.
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace gctest {

class OpenUrlRecorder : public QObject {
    Q_OBJECT
public:
    OpenUrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenUrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    OpenUrlRecorder(const OpenUrlRecorder&) = delete;
    OpenUrlRecorder& operator=(const OpenUrlRecorder&) = delete;

    const QList<QUrl>& urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

public slots:
    void open(const QUrl& url) { m_urls << url; }

private:
    QList<QUrl> m_urls;
};

} // namespace gctest
