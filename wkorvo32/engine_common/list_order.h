// Names handed out in the order in which a sorted list box keeps the usual
// names: symbols, then digits, then letters without case, then the bytes
// of other characters.  A list fed in the order it keeps puts each name at
// its end at once; fed unordered, it looks each one up among those before
// it, which on 200,000 names costs more than reading all of them from the
// server.  A name in another order is merely looked up.
//
// The first names come as the engine reads them, so that the first ones
// show soon and a listing cut short still gives what came before; the
// rest is read ahead, up to kOrderedRunNames at a time, into one block of
// text, and handed out in that order.  A failure while reading ahead comes
// after the names read before it.
//
// Reading ahead holds the list back until the last name of a run is in.
// Nothing is lost where the server has made the whole listing before it
// sends the first name (MariaDB's catalog tables).  A listing the server sends as
// it scans (PostgreSQL's COPY) is better given as read: the list then
// fills while the server still sends, which on 200,000 names was faster
// than reading ahead and sorting them, both in the order the catalog made
// them and shuffled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine_common/connection.h"

namespace korvo {

class ListOrderedNames : public NameStream {
public:
    // Names that come as they are read, before the reading ahead.
    static constexpr size_t kNamesAsRead = 1000;
    // Names read ahead and put in order at most at a time, and the bytes
    // they may hold: a run ends at whichever comes first, so that what is
    // held stays bounded whatever names the server sends.
    static constexpr size_t kOrderedRunNames = size_t(1) << 20;
    static constexpr size_t kOrderedRunBytes = size_t(64) << 20;

    bool Next(std::string &name) final;

protected:
    // Appends the engine's next name to text; false at the end.  Throws
    // the failure that ends the listing.
    virtual bool ReadName(std::string &text) = 0;

private:
    struct Span {
        uint64_t prefix;  // the ranks of the name's first eight bytes
        uint32_t start, length;
    };

    bool ReadRun();
    void SortRun();

    size_t given_ = 0;    // names given as read
    bool ended_ = false;  // ReadName has given its last name
    std::string text_;    // the run's names, one after the other
    std::vector<Span> order_;
    size_t next_ = 0;
    std::exception_ptr failure_;
};

}  // namespace korvo
