// The records the module and the page share (VelmorRecords), as page.h
// declares them: a wait's reasons, what the program is doing, and the
// PageInput and PagePointer records the page writes into the module's
// memory, field by field by name.
var VelmorRecords = (function () {
  'use strict';

  const put = {
    f64: (at, v) => { HEAPF64[at >> 3] = v; },
    i32: (at, v) => { HEAP32[at >> 2] = v; },
  };
  // A record's writer: write(base, k, values) puts values' fields into the k-th record from base.
  // (Fields as objects, not array patterns: the build's JavaScript optimiser
  // drops patterns in a for-of's declaration.)
  function record(size, list) {
    const fields = list.map((f) => ({name: f[0], offset: f[1], type: f[2]}));
    return {
      size,
      write(base, k, values) {
        const at = base + size * k;
        for (const f of fields) put[f.type](at + f.offset, values[f.name]);
      },
    };
  }

  return {
    Wake: {Input: 1, Frame: 2, Time: 4},
    Doing: {Title: 1, Waiting: 2, Choosing: 3, Drawing: 4},
    PagePointerMax: 256,
    PageInput: record(32, [['frameMs', 0, 'f64'], ['frameAtMs', 8, 'f64'], ['stageWidth', 16, 'i32'],
      ['stageHeight', 20, 'i32'], ['layout', 24, 'i32'], ['pointers', 28, 'i32']]),
    PagePointer: record(32, [['atMs', 0, 'f64'], ['x', 8, 'f64'], ['y', 16, 'f64'], ['buttons', 24, 'i32'],
      ['touch', 28, 'i32']]),
  };
})();
