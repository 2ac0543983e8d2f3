// Runs before make_label_database under node: the source's label images at
// /quelvaro/assets/labels and the output folder (the first argument) at
// /quelvaro/labels-db, as the page's file system has them.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const [assets, out] = process.argv.slice(2);
  FS.mkdirTree("/quelvaro/assets/labels");
  FS.mkdirTree("/quelvaro/labels-db");
  FS.mount(NODEFS, { root: assets + "/labels" }, "/quelvaro/assets/labels");
  FS.mount(NODEFS, { root: out }, "/quelvaro/labels-db");
});
