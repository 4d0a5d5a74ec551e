#include "chiploaderform.h"

#include "ui_formchiploader.h"

ChipLoaderForm::ChipLoaderForm(const DEV_STATE &dev, int channel, const LIN_CONFIG &lin, int nodeAddr,
                               bool startStopToggle, ChipRunKeeper *keeper, QWidget *parent)
    : ChipChannelForm(dev, channel, lin, keeper, parent)
    , ui(new Ui::FormChipLoader)
{
    ui->setupUi(this);
    setStartStopToggle(startStopToggle);
    Widgets w;
    w.checkBox = ui->checkBox;
    w.comboBoxDevAndChannel = ui->comboBoxDevAndChannel;
    w.spinBoxNodeAddr = ui->spinBoxNodeAddr;
    w.progressBar = ui->progressBar;
    w.labelStatus = ui->labelStatus;
    w.pushButtonStart = ui->pushButtonStart;
    bind(w, nodeAddr);
}

ChipLoaderForm::~ChipLoaderForm()
{
    delete ui;
}
