#pragma once
// Body of the receive thread of one connection.

#include "dxp/dxp_connection.h"

// Reads the socket until the peer closes, an error, Close, or a protocol
// fault; puts each complete message into the ring and posts its kind. At the
// end closes the socket, and posts DXP_CONNECTION_LOST unless Close ended it.
void dxp_receive_loop(DxpConnection &connection, int fd);
