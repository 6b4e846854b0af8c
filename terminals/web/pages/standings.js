// The standings for a screen in the lobby or beside the stage: what the audience's phones show
// below their button, large, and only when the board shows the standings to the audience.
'use strict';

(() => {
  const { $ } = SB;
  let state = {};

  SB.connect(SB.socket(), {
    latestOnly: true,
    handlers: {
      state(s) {
        state = s;
        render();
      },
    },
  });

  function render() {
    SB.setTitle(state);
    SB.renderStandings(state, 0);
    $('standings-closed').hidden = Array.isArray(state.standings) || !!state.standingsLater;
  }

  SB.onLanguage(render);
  render();
})();
