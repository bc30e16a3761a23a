#pragma once
// Freeing the blocks and cached pages of a large file takes the kernel a while (about 15 ms for
// a document of 25 MB), paid by whoever lets go of the file's last name or descriptor: the
// rename that replaces a saved document, the removal of an undo snapshot. A HeldFile keeps the
// file open across that rename or removal, so that it is quick, and then hands the descriptor
// to one background thread, whose close frees the content away from the caller.

#include <QString>

class HeldFile {
public:
    // Holds nothing when the file cannot be opened for reading (no such file, no permission).
    explicit HeldFile(const QString& path);
    ~HeldFile();  // the descriptor goes to the background thread
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&&) = delete;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool holds() const { return fd_ >= 0; }

    // Waits until every descriptor handed over so far is closed.
    static void waitForReleased();

private:
    int fd_ = -1;
};
