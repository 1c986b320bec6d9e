// A figure as a link (VelmorShare): the points of the figure on screen, as
// the host tells them (hosts/common/points_text.h), go with the pace into
// the page's address after '#': #points=320,60;40,320;600,320&pace=1000.
// Share copies that link (and offers the system's share sheet where the
// browser has one) and says so over the stage (VelmorMessages.show). A page opened with such a link
// hands its points and pace to the host, which replays them after Go.
var VelmorShare = (function () {
  'use strict';

  let points = '';
  let pace = 0;

  // The link's fields: {points, pace} as text, or null without a points field.
  function fromLink() {
    const fields = new URLSearchParams(location.hash.replace(/^#/, ''));
    if (!fields.has('points')) return null;
    return {points: fields.get('points'), pace: fields.get('pace') || ''};
  }
  const shared = fromLink();

  function link() {
    return location.href.replace(/#.*$/, '') + '#points=' + points + (pace ? '&pace=' + pace : '');
  }

  async function share() {
    if (!points) {
      VelmorMessages.show('There is no figure to share yet: place its points first.', 'share');
      return;
    }
    const url = link();
    let copied = false;
    try {
      await navigator.clipboard.writeText(url);
      copied = true;
    } catch (e) {
      copied = false;
    }
    VelmorMessages.show(copied ? 'The link of this figure is copied: ' + url : 'The link of this figure: ' + url, 'share');
    if (navigator.share) navigator.share({title: 'Velmor', url}).catch(() => {});
  }

  return {
    share,
    link,
    // From the host: the figure's points as text ('' for none) and the pace in force.
    showPoints(text) {
      points = text;
    },
    showPace(dotsPerSecond) {
      pace = dotsPerSecond;
    },
    // What the page was opened with: the points' text ('' for none) and the pace's.
    sharedPoints: () => (shared ? shared.points : ''),
    sharedPace: () => (shared ? shared.pace : ''),
    opened: () => shared !== null,
  };
})();
