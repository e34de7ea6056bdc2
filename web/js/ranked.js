// The ranked list as a list box: its highlighted row is the pair that the
// report is for, however that pair was chosen, and the keyboard moves
// through the rows as through a list box's options.
const $ = (id) => document.getElementById(id);

// Says whether the report's pair is a row of the list (dt_compute's
// `match`) or a pair of the user's own.
export function follow(r) {
  const own = r.match < 0 && r.rows.length > 0;
  $('own-pair').hidden = !own;
  $('own-pair').textContent = own ? 'The pair below is your own: it is not one of the pairs listed.' : '';
}

// The keys of the list: the arrows move to the next or the previous row and
// stop at the ends, Home and End go to the first and the last. `choose` is
// given the row to make the pair.
export function keys(choose) {
  $('rows').addEventListener('keydown', (event) => {
    if (event.target.name !== 'pair' || event.altKey || event.ctrlKey || event.metaKey) return;
    const last = $('rows').rows.length - 1;
    const at = Number(event.target.value);
    const to = {
      ArrowDown: Math.min(at + 1, last),
      ArrowRight: Math.min(at + 1, last),
      ArrowUp: Math.max(at - 1, 0),
      ArrowLeft: Math.max(at - 1, 0),
      Home: 0,
      End: last,
    }[event.key];
    if (to === undefined) return;
    event.preventDefault();
    if (to !== at || !event.target.checked) choose(to);
  });
}
