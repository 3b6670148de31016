#pragma once

// An open file descriptor that closes itself, for the file writers of this layer.

#include <unistd.h>

namespace tavrin {

class TFd
{
public:
  explicit TFd(int AFd) : FFd(AFd) {}
  ~TFd()
  {
    if (FFd >= 0)
      ::close(FFd);
  }
  TFd(const TFd &) = delete;
  TFd &operator=(const TFd &) = delete;
  int Get() const { return FFd; }
  // Closes now, reporting the failure that close may be the first to see.
  bool Close()
  {
    const int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0;
  }

private:
  int FFd;
};

} // namespace tavrin
