// The page's recording on the module's side: Ctrl+R or the Record button
// starts and stops it; in the host's turns the drawing without the cursor
// is taken when a frame is due (hosts/common/recording.h), what changed
// made into a GIF frame here, and the frame handed to the page, whose
// worker encodes it (page/record.js). While the page's encoder has frames
// waiting, a frame due is left out (the last one never is). It stops by
// itself at its length or once the page says its file reached its size,
// and when the picture closes.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/common/recording.h"
#include "machine/host.h"

class WebRecording {
 public:
  void Toggle(uint64_t nowUs);
  // Every host turn; nowUs is read only while recording.
  template <class Now>
  void Turn(Activity activity, Now nowUs, bool fullPace) {
    if (!recording_) {
      turns_.Turn(false, activity, 0, 0, fullPace);
      return;
    }
    Recording(activity, nowUs(), fullPace);
  }
  void Stop(uint64_t nowUs);  // the picture closes
  bool Recording() const { return recording_; }

 private:
  enum Why { Asked = 1, Length = 2, Size = 3 };
  void Recording(Activity activity, uint64_t nowUs, bool fullPace);
  uint64_t TakeFrame(uint64_t nowUs);  // its place
  void End(uint64_t nowUs, Why why);
  void Send(const GifFrame& frame);

  bool recording_ = false;
  RecordingTurns turns_;
  FrameDiffer differ_;
  GifFrame frame_;
  std::vector<uint8_t> picture_ = std::vector<uint8_t>(PicturePixels);
};
