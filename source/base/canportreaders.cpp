/*
 * Maps a bus type to its reader; setting an empty one removes the entry, and a pointer from the
 * lookup lasts until that removal.
 */
#include "canportreaders.h"

#include <map>

namespace CanPortReaders {

namespace {
std::map<int, Reader> &table()
{
    static std::map<int, Reader> readers;
    return readers;
}
} // namespace

void setReader(int busType, Reader reader)
{
    if (reader)
        table()[busType] = std::move(reader);
    else
        table().erase(busType);
}

const Reader *reader(int busType)
{
    const auto it = table().find(busType);
    return it == table().end() ? nullptr : &it->second;
}

} // namespace CanPortReaders
