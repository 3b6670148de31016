<?xml version="1.0" encoding="UTF-8"?>
<!-- The album list: the page navigation, each album with its cover, artist, year and publisher, then the release
     types that filter it. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/album-list">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$T_027"/>
      <xsl:with-param name="body">
        <xsl:call-template name="list-navigation"/>
        <div class="thumbs">
          <xsl:for-each select="albums/album">
            <div class="thumb">
              <a class="sample" href="{concat('tavrin-cmd:ShowAlbumLink?a=', @id)}">
                <xsl:call-template name="picture">
                  <xsl:with-param name="path" select="@picture"/>
                  <xsl:with-param name="class" select="'thumb'"/>
                </xsl:call-template>
                <span><xsl:value-of select="@name"/></span>
              </a>
              <xsl:text> </xsl:text>
              <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/></xsl:call-template>
              <xsl:if test="@relyear &gt; 0"><xsl:text> </xsl:text><span class="year"><xsl:value-of select="@relyear"/></span></xsl:if>
              <xsl:text> </xsl:text>
              <xsl:call-template name="label-link"><xsl:with-param name="name" select="@publisher"/></xsl:call-template>
            </div>
          </xsl:for-each>
        </div>
        <ul class="releasetypes">
          <xsl:for-each select="releasetypes/reltype">
            <li><xsl:value-of select="@name"/></li>
          </xsl:for-each>
        </ul>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
