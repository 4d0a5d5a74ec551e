// Digital I/O activity the key modules take their cues from (node_button.cpp).
#ifndef PODLINK_BUTTON_INTERNAL_H
#define PODLINK_BUTTON_INTERNAL_H

#include "core.h"

namespace podsim {
namespace detail {

// op: 0 DIO_Init, 1 DIO_SetPins, 2 DIO_ResetPins, 3 DIO_ReadPins.
void noteDioActivity(const Device &device, int op, uint32_t mask);

std::shared_ptr<Node> makeButtonModule(std::shared_ptr<CanChannel> anchor);
std::shared_ptr<LinNode> makeQz8wSwitch(std::shared_ptr<LinChannel> anchor);
// The scenario's "variant" of a buttonModule node; false (with a message) for
// another node type or an unknown variant.
bool applyButtonVariant(Node &node, const std::string &variant, std::string *error);

} // namespace detail
} // namespace podsim

#endif
