// The flow animation over the diagram.
#pragma once

// Runs passes of the animation until a key is waiting, which it leaves unread.
void flow();
