#ifndef DIALOGCANUDSBOOTCONFIG_H
#define DIALOGCANUDSBOOTCONFIG_H

// The UDS flow editor: the service catalogue as a tree, the page of the step
// being edited, and the flow as a step table (description, parameters).
// Clicking a service or sub-function offers a new step of that service on
// its page; "添加到列表" adds it after the current row (at the end when no row
// or the first row is current); clicking a row shows that step for
// "更新到列表". Delay and pause steps come from the tool buttons, message-file
// steps from a file choice. Flows are imported from and exported to flow
// files (UdsFlowFile); an import that cannot be read leaves the editor as it
// was and says why. "应用到执行器" emits listHaveUpdate and closes: the owner
// then takes UDSBootParaList.
//
// The CAN and the LIN programming windows each own one editor.

#include "udsbootpara.h"
#include "udsflowfile.h"

#include <QDialog>
#include <QList>

class QStandardItemModel;
class QModelIndex;

namespace Ui {
class DialogCANUDSBootConfig;
}

class DialogCANUDSBootConfig : public QDialog
{
    Q_OBJECT

public:
    // `cataloguePath`: the service catalogue (default: beside the program).
    explicit DialogCANUDSBootConfig(QWidget *parent = nullptr, const QString &cataloguePath = QString());
    ~DialogCANUDSBootConfig() override;

    void setUDSParaList(const QList<UDS_BOOT_PARA> &list);
    void addUDSParaToList(const UDS_BOOT_PARA &para);
    void showCurrentService(const UDS_BOOT_PARA &para);
    QStringList getSubServiceStrList(uint8_t serviceId) const;
    QString getSubServiceStr(uint8_t serviceId, uint8_t subService) const;

    bool saveUDSBootParaToFile(const QList<UDS_BOOT_PARA> &list, const QString &fileName, QString *error = nullptr);
    // The same with the outcome (unreadable file, no XML, steps with problems).
    UdsFlowFile::ReadResult readFlowFile(const QString &fileName);
    // An executor's write-back of the flow it applied to the file it names
    // (WriteBack): written to `path` when that file is a flow of this
    // program, else only where the user says (replace it, or another name).
    // Returns the name written, "" when nothing was; a failed write is shown.
    QString writeBack(QWidget *owner, const QList<UDS_BOOT_PARA> &steps, const QString &path);

    QList<UDS_BOOT_PARA> UDSBootParaList;

signals:
    void listHaveUpdate();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_treeViewService_clicked(const QModelIndex &index);
    void on_tableWidgetBootCmdList_clicked(const QModelIndex &index);
    void on_pushButtonAddToList_clicked();
    void on_toolButtonInsertDelay_clicked();
    void on_toolButtonInsertPause_clicked();
    void on_toolButtonDelete_clicked();
    void on_toolButtonUp_clicked();
    void on_toolButtonDown_clicked();
    void on_toolButtonClear_clicked();
    void on_pushButtonUpdateToFlow_clicked();
    void on_splitter_splitterMoved(int pos, int index);
    void on_toolButtonImport_clicked();
    void on_toolButtonExport_clicked();
    void on_toolButtonOpenFile_clicked();

private:
    void clearParameterArea();
    void setParameterForm(QWidget *form);
    void fitParameterPane();
    void reserveParameterWidth();
    int widestPane() const;
    void insertDelayOrPause(uint8_t serviceId);
    void setRowTexts(int row, const QString &describe, const QString &parameter);
    void markProblem(int row, bool problem);
    QString rowText(int row, int column) const;
    void swapRows(int a, int b);
    void resizeColumns();

    Ui::DialogCANUDSBootConfig *ui;
    QStandardItemModel *ServiceModel;
    uint8_t CurrentServiceID = 0;
    bool m_updateMode = false;
};

#endif // DIALOGCANUDSBOOTCONFIG_H
