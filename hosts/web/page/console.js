// The text console (VelmorConsole) in pre#console, shown in the stage while
// the picture is closed: 80 × 25 cells, 1-based column and row, written with
// wrap and scroll, shown as runs of one colour pair with the cursor's cell
// marked. What the program writes is shown when it next waits (or ends),
// all at once, and not while the picture hides the console.
var VelmorConsole = (function () {
  'use strict';

  const COLUMNS = 80, ROWS = 25;
  const view = document.getElementById('console');
  let palette = [];  // '#rrggbb' per colour number
  let stale = false;  // written since last shown

  const text = {
    cells: [], column: 1, row: 1, fg: 7, bg: 0,  // fg, bg: the colours last written, for a new row
    blank(fg, bg) { return {ch: ' ', fg, bg}; },
    clear(fg, bg) {
      this.fg = fg;
      this.bg = bg;
      this.cells = [];
      for (let i = 0; i < COLUMNS * ROWS; i++) this.cells.push(this.blank(fg, bg));
      this.column = this.row = 1;
      this.show();
    },
    move(column, row) {
      this.column = column;
      this.row = row;
      this.show();
    },
    nextRow(fg, bg) {
      this.column = 1;
      if (this.row < ROWS) { this.row++; return; }
      this.cells.splice(0, COLUMNS);
      for (let i = 0; i < COLUMNS; i++) this.cells.push(this.blank(fg, bg));
    },
    text(bytes, fg, bg) {
      this.fg = fg;
      this.bg = bg;
      for (const b of bytes) {
        const ch = b < 0x20 || b === 0x7f ? ' ' : String.fromCharCode(b);
        this.cells[(this.row - 1) * COLUMNS + this.column - 1] = {ch, fg, bg};
        if (++this.column > COLUMNS) this.nextRow(fg, bg);
      }
      this.show();
    },
    lineEnd() {
      this.nextRow(this.fg, this.bg);
      this.show();
    },
    show() { stale = true; },
  };

  function showNow() {
    if (!stale) return;
    stale = false;
    view.replaceChildren(shown(text));
  }
  VelmorClock.beforeWait(() => {
    if (stale && !VelmorPicture.isOpen()) showNow();
  });

  // Runs of one colour pair as spans, rows as lines; the cursor's cell marked.
  function shown(t) {
    const out = document.createDocumentFragment();
    let run = null, chars = '';
    const close = () => {
      if (run) run.textContent = chars;
    };
    for (let r = 0; r < ROWS; r++) {
      let colours = '';
      for (let c = 0; c < COLUMNS; c++) {
        const cell = t.cells[r * COLUMNS + c];
        const cursor = r + 1 === t.row && c + 1 === t.column;
        const key = cell.fg + ',' + cell.bg + (cursor ? ',cursor' : '');
        if (!colours || key !== colours) {
          close();
          run = document.createElement('span');
          run.style.color = palette[cell.fg];
          run.style.backgroundColor = palette[cell.bg];
          if (cursor) run.className = 'cursor';
          out.appendChild(run);
          colours = key;
          chars = '';
        }
        chars += cell.ch;
      }
      close();
      run = null;
      if (r + 1 < ROWS) out.appendChild(document.createTextNode('\n'));
    }
    return out;
  }

  return {
    // The 16 colours, 0xRRGGBB each; the console cleared in them.
    start(colours) {
      palette = Array.from(colours, (c) => '#' + c.toString(16).padStart(6, '0'));
      text.clear(7, 0);
    },
    text,
    showNow,  // at the end: what was written last is shown
  };
})();
