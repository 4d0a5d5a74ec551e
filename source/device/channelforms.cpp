/*
 * Keeps one table that leads from a port and bus code to the functions that create, accept and
 * check a protocol's form. The table fills itself with the CAN and LIN forms at its first use, and
 * registering, looking up and listing all go through that same access, so these two entries are
 * there whichever call comes first. Nothing locks the table.
 */
#include "channelforms.h"

#include "dialogdevicesetting.h"
#include "dialoglinsetting.h"

#include <QMap>
#include <QPair>

namespace ChannelForms {

namespace {

using Key = QPair<int, int>; // port, bus code

QMap<Key, Form> &registry()
{
    static QMap<Key, Form> forms = [] {
        QMap<Key, Form> m;
        m.insert({int(Port::CAN), BUS_CAN},
                 {[](const DEV_STATE &dev, int channel, QWidget *parent) -> QWidget * {
                      auto *form = new DialogDeviceSetting(dev, static_cast<uint8_t>(channel), parent);
                      form->hideOkCancelButtons();
                      return form;
                  },
                  [](QWidget *w, DEV_STATE *dev) {
                      // A null widget or one of another class fails the cast and leaves *dev as it
                      // was. Otherwise the form's whole device state replaces *dev, not only the
                      // channel's part.
                      if (auto *form = qobject_cast<DialogDeviceSetting *>(w)) {
                          form->SyncSettings();
                          *dev = form->DevState;
                      }
                  },
                  [](QWidget *w) {
                      auto *form = qobject_cast<DialogDeviceSetting *>(w);
                      return !form || form->validate();
                  }});
        m.insert({int(Port::LIN), BUS_LIN},
                 {[](const DEV_STATE &dev, int channel, QWidget *parent) -> QWidget * {
                      return new DialogLINSetting(dev, static_cast<unsigned char>(channel), parent);
                  },
                  [](QWidget *w, DEV_STATE *dev) {
                      if (auto *form = qobject_cast<DialogLINSetting *>(w)) {
                          form->SyncSettings();
                          *dev = form->DevState;
                      }
                  },
                  nullptr});
        return m;
    }();
    return forms;
}

} // namespace

void setForm(Port port, int busCode, Form form)
{
    // Inserting under a key already present replaces its form, so the last registration wins, for
    // the built-in CAN and LIN entries too.
    if (form.create)
        registry().insert({int(port), busCode}, std::move(form));
    else
        registry().remove({int(port), busCode});
}

const Form *form(Port port, int busCode)
{
    const auto &forms = registry();
    const auto it = forms.constFind({int(port), busCode});
    // The pointer leads into the registry itself: a later setForm for the same key changes or
    // removes what it points to, so look it up again rather than keep it.
    return it == forms.cend() ? nullptr : &it.value();
}

QList<int> busCodes(Port port)
{
    QList<int> codes;
    const auto &forms = registry();
    for (auto it = forms.cbegin(); it != forms.cend(); ++it)
        if (it.key().first == int(port))
            codes << it.key().second;
    return codes; // the map's order: by port, then by code
}

} // namespace ChannelForms
