// What the page says when two tabs want the game (linked in with --pre-js, before
// store-owner.js). Turkish first; the browser's first language with a table here wins, else
// Turkish.
Module['suzulStoreOwnerTexts'] = {
  tr: {
    elsewhere: 'Süzül başka bir sekmede açık.',
    elsewhereMore: 'O sekmeyi kapatırsanız oyun burada açılır. Burada oynamak isterseniz ' +
      'öbür sekme durur; hiçbir şeyiniz kaybolmaz.',
    takeOver: 'Burada oyna',
    taking: 'Oyun bu sekmeye alınıyor…',
    taken: 'Oyun başka bir sekmede açıldı.',
    takenMore: 'Bu sekme durdu ve artık hiçbir şey kaydetmiyor; oyununuz öbür sekmede sürüyor.',
    takeBack: 'Oyunu buraya geri al',
  },
  en: {
    elsewhere: 'Süzül is open in another tab.',
    elsewhereMore: 'Close that tab and the game opens here. If you play here instead, the ' +
      'other tab stops; you lose nothing.',
    takeOver: 'Play here',
    taking: 'Moving the game to this tab…',
    taken: 'The game was opened in another tab.',
    takenMore: 'This tab has stopped and saves nothing more; your game goes on in the other tab.',
    takeBack: 'Bring the game back here',
  },
};
