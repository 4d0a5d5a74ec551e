#include "dialogfirmwarebrowser.h"
#include "logfile.h"
#include "safefile.h"

#include "appsettings.h"
#include "firmwarecatalog.h"
#include "ftpclient.h"
#include "ftplisting.h"
#include "workerrun.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

FtpClient::Options optionsOf(const QUrl &url)
{
    FtpClient::Options o;
    o.host = url.host();
    o.port = quint16(url.port(21));
    if (!url.userName().isEmpty()) {
        o.user = url.userName();
        o.password = url.password();
    }
    return o;
}

// The model's folder on the server: the address's path and the model joined
// with one separator ("ftp://host", "ftp://host/fw/" and "ftp://host//fw"
// give "/KQV0503", "/fw/KQV0503" and "/fw/KQV0503").
QString folderOf(const QUrl &url, const QString &model)
{
    return QDir::cleanPath(QLatin1Char('/') + url.path() + QLatin1Char('/') + model);
}

} // namespace

const char *const DialogFirmwareBrowser::SettingsKey = "Ferrolyzer/FirmwareServer";

QUrl DialogFirmwareBrowser::serverUrl()
{
    const auto settings = openSettings();
    const QString text = settings->value(QLatin1String(SettingsKey)).toString().trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("ftp") || url.host().isEmpty())
        return QUrl();
    return url;
}

DialogFirmwareBrowser::DialogFirmwareBrowser(const QString &model, const QString &localFolder, QWidget *parent)
    : QDialog(parent)
    , m_job(new WorkerJob(this))
    , m_model(model)
    , m_localFolder(localFolder)
    , m_url(serverUrl())
{
    setObjectName(QStringLiteral("DialogFirmwareBrowser"));
    setWindowTitle(tr("在线固件"));
    resize(560, 320);
    auto *layout = new QVBoxLayout(this);
    // The folder the list comes from, without the password.
    QUrl shown = m_url;
    shown.setPassword(QString());
    shown.setPath(folderOf(m_url, model));
    auto *server = new QLabel(tr("服务器：%1").arg(shown.toString()), this);
    server->setObjectName(QStringLiteral("labelServer"));
    layout->addWidget(server);
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("tableWidgetFiles"));
    m_table->setHorizontalHeaderLabels({tr("文件名"), tr("大小"), tr("版本")});
    // The file name takes the room; size and version fit their contents.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("labelStatus"));
    layout->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    auto *refreshButton = new QPushButton(tr("刷新"), this);
    refreshButton->setObjectName(QStringLiteral("pushButtonRefresh"));
    m_download = new QPushButton(tr("下载"), this);
    m_download->setObjectName(QStringLiteral("pushButtonDownload"));
    auto *closeButton = new QPushButton(tr("关闭"), this);
    buttons->addStretch();
    buttons->addWidget(refreshButton);
    buttons->addWidget(m_download);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(refreshButton, &QPushButton::clicked, this, &DialogFirmwareBrowser::refresh);
    connect(m_download, &QPushButton::clicked, this, &DialogFirmwareBrowser::downloadSelected);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void DialogFirmwareBrowser::reject()
{
    if (m_job->isRunning()) {
        m_closeWhenDone = true; // closes when the transfer has ended
        return;
    }
    QDialog::reject();
}

void DialogFirmwareBrowser::closeEvent(QCloseEvent *event)
{
    if (m_job->isRunning()) {
        m_closeWhenDone = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DialogFirmwareBrowser::jobEnded()
{
    setEnabled(true);
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        reject();
    }
}

void DialogFirmwareBrowser::refresh()
{
    if (m_job->isRunning())
        return;
    m_table->setRowCount(0);
    if (!m_url.isValid()) {
        m_status->setText(tr("未设置固件服务器(%1)！").arg(QLatin1String(SettingsKey)));
        return;
    }
    m_status->setText(tr("正在读取文件列表..."));
    struct Result
    {
        QVector<FtpListing::Entry> entries;
        QString error;
        bool ok = false;
    };
    auto r = std::make_shared<Result>();
    const QUrl url = m_url;
    const QString folder = folderOf(m_url, m_model);
    setEnabled(false);
    m_job->start(
        [r, url, folder] {
            FtpClient ftp(optionsOf(url));
            QByteArray listing;
            r->ok = ftp.open() && ftp.list(folder, &listing);
            if (r->ok)
                r->entries = FtpListing::parse(listing);
            else
                r->error = ftp.lastError();
        },
        [this, r] {
            showListing(r->ok, r->error, r->entries);
            jobEnded();
        });
}

void DialogFirmwareBrowser::showListing(bool ok, const QString &error, const QVector<FtpListing::Entry> &entries)
{
    if (!ok) {
        qCWarning(logWindow) << "firmware server:" << error;
        m_status->setText(tr("读取固件服务器失败：%1").arg(error));
        return;
    }
    struct Row
    {
        QString name;
        qint64 size;
        uint32_t version;
    };
    QVector<Row> rows;
    for (const FtpListing::Entry &e : qAsConst(entries)) {
        uint32_t version = 0;
        if (!e.folder && e.name.endsWith(QLatin1String(".bin")) && FirmwareCatalog::nameFitsModel(e.name, m_model)
            && FirmwareCatalog::versionFromFileName(e.name, &version))
            rows.append({e.name, e.size, version});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.version > b.version; });
    for (const Row &r : qAsConst(rows)) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(r.name));
        m_table->setItem(row, 1, new QTableWidgetItem(r.size < 0 ? QString() : QString::number(r.size)));
        m_table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("v%1.%2.%3")
                                                          .arg(r.version >> 24)
                                                          .arg((r.version >> 16) & 0xFF)
                                                          .arg(r.version & 0xFFFF)));
    }
    if (!rows.isEmpty())
        m_table->selectRow(0);
    m_status->setText(rows.isEmpty() ? tr("服务器上没有该型号的固件！") : QString());
}

void DialogFirmwareBrowser::downloadSelected()
{
    const int row = m_table->currentRow();
    if (row < 0 || !m_url.isValid())
        return;
    const QString name = m_table->item(row, 0)->text();
    if (!FtpListing::safeName(name) || !FirmwareCatalog::nameFitsModel(name, m_model))
        return;
    if (m_job->isRunning())
        return;
    struct Result
    {
        QByteArray data;
        QString error;
        bool ok = false;
    };
    auto r = std::make_shared<Result>();
    const QUrl url = m_url;
    const QString path = folderOf(m_url, m_model) + QLatin1Char('/') + name;
    setEnabled(false);
    m_status->setText(tr("正在下载%1...").arg(name));
    m_job->start(
        [r, url, path] {
            FtpClient ftp(optionsOf(url));
            r->ok = ftp.open() && ftp.retrieve(path, &r->data);
            if (!r->ok)
                r->error = ftp.lastError();
        },
        [this, r, name] {
            saveDownload(r->ok, r->error, name, r->data);
            jobEnded();
        });
}

void DialogFirmwareBrowser::saveDownload(bool ok, const QString &error, const QString &name, const QByteArray &data)
{
    if (!ok) {
        qCWarning(logWindow) << "firmware download:" << error;
        m_status->setText(tr("下载固件失败：%1").arg(error));
        return;
    }
    QDir().mkpath(m_localFolder);
    const QString target = QDir(m_localFolder).absoluteFilePath(name);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !SafeFile::commit(file)) {
        m_status->setText(tr("保存固件文件失败：%1").arg(target));
        return;
    }
    m_downloaded = target;
    m_status->setText(tr("已下载到：%1").arg(target));
}
