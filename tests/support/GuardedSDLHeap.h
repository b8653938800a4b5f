// Makes every block SDL allocates from now on live in pages of its own that become unreadable once SDL frees
// it, so that SDL touching freed memory crashes at once. SDL itself is not built with the sanitizers, so
// without this such a read goes unseen. Stays installed until the process ends; meant for a death-test child.
#pragma once

namespace GuardedSDLHeap
{
void Install();
}
