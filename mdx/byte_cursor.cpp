#include "mdx/byte_cursor.h"

#include "mdx/model_memory.h"

void FreeBuffer(ByteCursor& cursor) {
    ReleaseMemory(cursor.data);
    cursor.data = nullptr;
    cursor.position = 0;
    cursor.size = 0;
}
